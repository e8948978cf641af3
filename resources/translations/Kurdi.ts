<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ckb_IQ">
    <context>
        <name>QObject</name>
        <message>
            <source>direction</source>
            <translation>rtl</translation>
        </message>
        <message>
            <source>DbErr.</source>
            <translation>بنکەدراوەی بەرنامەکە نەکرایەوە.</translation>
        </message>
        <message>
            <source>Close APP</source>
            <translation>داخستنی بەرنامەکە</translation>
        </message>
        <message>
            <source>Reset APP</source>
            <translation>ڕێکخستنەوەی بەرنامەکە</translation>
        </message>
        <message>
            <source>DB %1 Error.</source>
            <translation>لە کاتی گەیشتن بە بنکەدراوەکە هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>Import Course</source>
            <translation>هێنانی خول</translation>
        </message>
        <message>
            <source>Caption File Too Large.</source>
            <translation>ئەم فایلی ژێرنووسە زۆر گەورەیە و پیشان نادرێت.</translation>
        </message>
        <message>
            <source>Caption File Empty.</source>
            <translation>ئەم فایلی ژێرنووسە بەتاڵە.</translation>
        </message>
        <message>
            <source>Caption File Not UTF-8.</source>
            <translation>ئەم فایلی ژێرنووسە دەقی UTF-8 نییە و پیشان نادرێت.</translation>
        </message>
        <message>
            <source>Caption File Unreadable.</source>
            <translation>ئەم فایلی ژێرنووسە نەخوێنرایەوە.</translation>
        </message>
        <message>
            <source>Caption File Missing.</source>
            <translation>فایلی ژێرنووس هێشتا لێرە نییە.</translation>
        </message>
        <message>
            <source>No Captions In File.</source>
            <translation>لەم فایلەدا هیچ ژێرنووسێک بۆ پیشاندان نییە.</translation>
        </message>
        <message>
            <source>Too Many Captions.</source>
            <translation>ئەم فایلی ژێرنووسە ژێرنووسی زۆر زۆری تێدایە و پیشان نادرێت.</translation>
        </message>
    </context>
    <context>
        <name>MError</name>
        <message>
            <source>Retry</source>
            <translation>هەوڵدانەوە</translation>
        </message>
        <message>
            <source>Redownload</source>
            <translation>دابەزاندنەوە</translation>
        </message>
        <message>
            <source>Go to Exam</source>
            <translation>بڕۆ بۆ تاقیکردنەوە</translation>
        </message>
        <message>
            <source>App UpNew.</source>
            <translation>وەشانێکی نوێی بەرنامەکە بەردەستە.</translation>
        </message>
        <message>
            <source>App DL</source>
            <translation>دابەزاندنی وەشانی نوێ</translation>
        </message>
        <message>
            <source>App Net %1.</source>
            <translation>لە کاتی پەیوەندیکردن بە ڕاژەکارەوە هەڵەی تۆڕی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>Net Help</source>
            <translation>ڕێنمایی هەڵەی تۆڕ</translation>
        </message>
        <message>
            <source>App Aduio %1.</source>
            <translation>هەڵەی %1 لە لێدانی دەنگدا.</translation>
        </message>
        <message>
            <source>Err Help</source>
            <translation>ڕێنمایی هەڵە</translation>
        </message>
        <message>
            <source>App Exam.</source>
            <translation>هێشتا لە تاقیکردنەوەی پێشمەرجی ئەم بەشە دەرنەچوویت.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>لە کاتی کردنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>File Read %1.</source>
            <translation>لە کاتی خوێندنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>لە کاتی نووسینی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>File Space %1 &lt; %2.</source>
            <translation>لانیکەم %2 مێگابایت بۆشایی لە درایڤی %1 بەتاڵ بکەرەوە.</translation>
        </message>
        <message>
            <source>File Parse.</source>
            <translation>لە کاتی پرۆسێسکردنی فایلەکەدا هەڵەیەک ڕوویدا. ئەگەر دووبارە بووەوە، فایلەکە بسڕەوە و دووبارە دایبەزێنەوە.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>فایلەکەی سەر ڕاژەکار لەگەڵ ئەم خولە ناگونجێت. دواتر دووبارە هەوڵ بدەرەوە، ئەگەر هەر بەردەوام بوو، ئاگاداری بڵاوکەرەوە بکەرەوە.</translation>
        </message>
        <message>
            <source>App UpReq.</source>
            <translation>ئەم وەشانەی بەرنامەکە چیتر پشتگیری ناکرێت. تکایە وەشانی نوێ دابەزێنە و دایبمەزرێنە.</translation>
        </message>
        <message>
            <source>DL Unknown.</source>
            <translation>ئەم فایلە بارنەکراوە یان بڵاوکەرەوە لە ڕاژەکار لایبردووە.</translation>
        </message>
        <message>
            <source>DL UpReq.</source>
            <translation>بۆ لێدانی ئەم فایلە وەشانێکی نوێتری بەرنامەکە پێویستە.</translation>
        </message>
        <message>
            <source>DL Incomplete.</source>
            <translation>بارکردنی ئەم فایلە هێشتا تەواو نەبووە.</translation>
        </message>
        <message>
            <source>App Play %1.</source>
            <translation>لە کاتی لێدانی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>Unknown Error %1-%2.</source>
            <translation>هەڵەیەکی نەناسراو (%1-%2) ڕوویدا.</translation>
        </message>
    </context>
    <context>
        <name>MLoad</name>
        <message>
            <source>Network Help</source>
            <translation>یارمەتی تۆڕ</translation>
        </message>
    </context>
    <context>
        <name>WPane</name>
        <message>
            <source>Back to Courses</source>
            <translation>گەڕانەوە بۆ خولەکان</translation>
        </message>
    </context>
    <context>
        <name>WSPane</name>
        <message>
            <source>Search</source>
            <translation>گەڕان</translation>
        </message>
        <message>
            <source>Close Search</source>
            <translation>داخستنی گەڕان</translation>
        </message>
    </context>
    <context>
        <name>SCourses</name>
        <message>
            <source>Courses List</source>
            <translation>لیستی خولەکان</translation>
        </message>
        <message>
            <source>Scheduled Downloads</source>
            <translation>داگرتنە خشتەدانراوەکان</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>ڕێکخستنەکان</translation>
        </message>
        <message>
            <source>Choose a Course Package</source>
            <translation>هەڵبژاردنی پاکێجی خول</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>داخستن</translation>
        </message>
    </context>
    <context>
        <name>SDownloads</name>
        <message>
            <source>Download List</source>
            <translation>لیستی داگرتن</translation>
        </message>
        <message>
            <source>Pause/Download</source>
            <translation>ڕاگرتن/داگرتن</translation>
        </message>
        <message>
            <source>Downloads Off.</source>
            <translation>&lt;b&gt;داگرتنی خشتەکراو ناچالاکە.&lt;/b&gt;&lt;br&gt;بۆ چالاککردنی داگرتنی خشتەکراو، کاتی دەستپێک و کۆتایی داگرتن لە ڕێکخستنەکانی بەرنامەدا دیاری بکە.</translation>
        </message>
        <message>
            <source>Reset Errors</source>
            <translation>ڕێکخستنەوەی هەڵەکان</translation>
        </message>
        <message>
            <source>Downloads Help</source>
            <translation>ڕێنمایی داگرتن</translation>
        </message>
        <message>
            <source>Downloads Empty.</source>
            <translation>&lt;b&gt;هیچ پەڕگەیەک بۆ لیستی داگرتن زیاد نەکراوە.&lt;/b&gt;&lt;br&gt;بۆ زیادکردنی پەڕگەیەک بۆ لیستی داگرتن، کلیکی ڕاستی لەسەر بکە و «زیادکردن بۆ لیستی داگرتن» هەڵبژێرە.</translation>
        </message>
    </context>
    <context>
        <name>SSettings</name>
        <message>
            <source>Settings</source>
            <translation>ڕێکخستنەکان</translation>
        </message>
        <message>
            <source>Settings Help</source>
            <translation>یارمەتیی ڕێکخستنەکان</translation>
        </message>
        <message>
            <source>General Settings</source>
            <translation>ڕێکخستنە گشتییەکان</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>زمان</translation>
        </message>
        <message>
            <source>Continue Playback</source>
            <translation>بەردەوامبوونی لێدان لە شوێنی پێشوو لە کاتی دەستپێکردنی ڤیدیۆ</translation>
        </message>
        <message>
            <source>Pause on Focus Lost</source>
            <translation>ڕاگرتن و بەردەوامبوون لەگەڵ چالاک یان ناچالاکبوونی پەنجەرە</translation>
        </message>
        <message>
            <source>Night Download</source>
            <translation>داگرتنی شەوانە</translation>
        </message>
        <message>
            <source>From</source>
            <translation>لە کاتژمێر</translation>
        </message>
        <message>
            <source>Till</source>
            <translation>تا کاتژمێر</translation>
        </message>
        <message>
            <source>Dl Warn.</source>
            <translation>پێویستە بەرنامەکە لەم ماوەیەدا کراوە بێت.</translation>
        </message>
        <message>
            <source>Network Settings</source>
            <translation>ڕێکخستنەکانی تۆڕ</translation>
        </message>
        <message>
            <source>Buffer</source>
            <translation>بافەر</translation>
        </message>
        <message>
            <source>Download Low Complexity File</source>
            <translation>داگرتنی پەڕگەی ئاڵۆزیی کەم</translation>
        </message>
        <message>
            <source>Video Settings</source>
            <translation>ڕێکخستنەکانی ڤیدیۆ</translation>
        </message>
        <message>
            <source>Render Video Using GPU</source>
            <translation>پیشاندانی ڤیدیۆ بە یەکەی گرافیک</translation>
        </message>
        <message>
            <source>Quality</source>
            <translation>کوالیتی</translation>
        </message>
        <message>
            <source>High</source>
            <translation>بەرز</translation>
        </message>
        <message>
            <source>Medium</source>
            <translation>مامناوەند</translation>
        </message>
        <message>
            <source>Low</source>
            <translation>نزم</translation>
        </message>
        <message>
            <source>Audio Settings</source>
            <translation>ڕێکخستنەکانی دەنگ</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>دەرچە</translation>
        </message>
        <message>
            <source>Sample Type</source>
            <translation>جۆری نموونە</translation>
        </message>
        <message>
            <source>Sample Rate</source>
            <translation>ڕێژەی نموونەوەرگرتن</translation>
        </message>
        <message>
            <source>Mono Audio</source>
            <translation>دەنگی مۆنۆ</translation>
        </message>
        <message>
            <source>Amplify Audio</source>
            <translation>بەهێزکردنی دەنگ</translation>
        </message>
        <message>
            <source>Reset Database</source>
            <translation>ڕێکخستنەوەی بنکەدراوەی بەرنامە</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>دواتر</translation>
        </message>
        <message>
            <source>Restart</source>
            <translation>دەستپێکردنەوە</translation>
        </message>
        <message>
            <source>Language Change Restart.</source>
            <translation>زمانی بەرنامە دوای دەستپێکردنەوە دەگۆڕدرێت.</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>پاشگەزبوونەوە</translation>
        </message>
        <message>
            <source>Reset Database?</source>
            <translation>ڕێکخستنەوەی بەرنامە هەموو خولە تۆمارکراوەکان دەسڕێتەوە، بەڵام پەڕگەکان ناسڕێتەوە. دڵنیایت لە ڕێکخستنەوەی بەرنامە؟</translation>
        </message>
        <message>
            <source>Caption Size</source>
            <translation>قەبارەی ژێرنووس</translation>
        </message>
        <message>
            <source>Small</source>
            <translation>بچووک</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>ئاسایی</translation>
        </message>
        <message>
            <source>Large</source>
            <translation>گەورە</translation>
        </message>
        <message>
            <source>Interface Size</source>
            <translation>قەبارەی ڕووکار</translation>
        </message>
        <message>
            <source>Size Next Start.</source>
            <translation>قەبارە نوێیەکە لە کردنەوەی داهاتووی بەرنامەکەدا جێبەجێ دەبێت.</translation>
        </message>
    </context>
    <context>
        <name>WHead</name>
        <message>
            <source>Always on Top</source>
            <translation>هەمیشە لە سەرەوە</translation>
        </message>
        <message>
            <source>Minimize</source>
            <translation>بچووککردنەوە</translation>
        </message>
        <message>
            <source>Maximize</source>
            <translation>گەورەکردن</translation>
        </message>
        <message>
            <source>Normalize</source>
            <translation>قەبارەی ئاسایی</translation>
        </message>
        <message>
            <source>Full Screen</source>
            <translation>پڕ بە شاشە</translation>
        </message>
        <message>
            <source>Exit</source>
            <translation>دەرچوون</translation>
        </message>
    </context>
    <context>
        <name>WMain</name>
        <message>
            <source>Toggle Sidebar</source>
            <translation>پیشاندان/شاردنەوەی شریتی لاتەنیشت</translation>
        </message>
        <message>
            <source>Player</source>
            <translation>لێدەر</translation>
        </message>
        <message>
            <source>Captions Off</source>
            <translation>بێ ژێرنووس</translation>
        </message>
        <message>
            <source>Transcript</source>
            <translation>دەقی قسەکان</translation>
        </message>
    </context>
    <context>
        <name>WFoot</name>
        <message>
            <source>Play/Pause</source>
            <translation>لێدان/ڕاگرتن</translation>
        </message>
        <message>
            <source>Open Sidebar</source>
            <translation>کردنەوەی شریتی لاتەنیشت</translation>
        </message>
        <message>
            <source>Playback Position</source>
            <translation>شوێنی لێدان</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>لێدان</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>ڕاگرتن</translation>
        </message>
        <message>
            <source>Captions</source>
            <translation>ژێرنووس</translation>
        </message>
    </context>
    <context>
        <name>WGain</name>
        <message>
            <source>Mute/Unmute</source>
            <translation>بێدەنگکردن/دەنگدان</translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>بەرزیی دەنگ</translation>
        </message>
    </context>
    <context>
        <name>WCourse</name>
        <message>
            <source>Support Page</source>
            <translation>پەڕەی پشتگیریی پاکێج</translation>
        </message>
        <message>
            <source>Show Storage Location</source>
            <translation>پیشاندانی شوێنی پاشەکەوت</translation>
        </message>
        <message>
            <source>Change Storage Location</source>
            <translation>گۆڕینی شوێنی پاشەکەوت</translation>
        </message>
        <message>
            <source>Delete Files</source>
            <translation>سڕینەوەی فایلەکان</translation>
        </message>
        <message>
            <source>Delete Course</source>
            <translation>سڕینەوەی خول</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>کۆپی</translation>
        </message>
        <message>
            <source>Choose New Location</source>
            <translation>هەڵبژاردنی شوێنی نوێ</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>پاشگەزبوونەوە</translation>
        </message>
        <message>
            <source>Delete %1 Files?</source>
            <translation>دڵنیایت لە سڕینەوەی فایلەکانی %1؟</translation>
        </message>
        <message>
            <source>Delete %1 Course?</source>
            <translation>سڕینەوەی خولەکە فایلەکانی ناسڕێتەوە. دڵنیایت لە سڕینەوەی %1؟</translation>
        </message>
        <message>
            <source>%1 of %2 done</source>
            <translation>%1 لە %2 تەواوبوون</translation>
        </message>
    </context>
    <context>
        <name>WMedia</name>
        <message>
            <source>Add to Download List</source>
            <translation>زیادکردن بۆ لیستی داگرتن</translation>
        </message>
        <message>
            <source>Delete File</source>
            <translation>سڕینەوەی فایل</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>پاشگەزبوونەوە</translation>
        </message>
        <message>
            <source>Delete %1 File?</source>
            <translation>دڵنیایت لە سڕینەوەی فایلی %1؟</translation>
        </message>
    </context>
    <context>
        <name>WWelcome</name>
        <message>
            <source>Welcome to Lumora</source>
            <translation>بەخێربێیت بۆ لومۆرا</translation>
        </message>
        <message>
            <source>Library Empty.</source>
            <translation>کتێبخانەکەت هێشتا هیچ خولێکی تێدا نییە. بۆ دەستپێکردنی فێربوون، ئەو پاکێجە خولەی بڵاوکەرەوە پێی داویت بهێنە.</translation>
        </message>
    </context>
    <context>
        <name>Win</name>
        <message>
            <source>Course Missing.</source>
            <translation>ئەم خولە ئیتر لە کتێبخانەکەدا نییە.</translation>
        </message>
        <message>
            <source>Course Folder.</source>
            <translation>ئەم خولە بوخچەیەکی پاشەکەوتی گونجاوی نییە. لە لیستی خولەکان، لە مێنیوی خولەکەدا بە «گۆڕینی شوێنی پاشەکەوت» بوخچەیەکی بۆ هەڵبژێرە.</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>داخستن</translation>
        </message>
        <message>
            <source>Exam Active.</source>
            <translation>تاقیکردنەوەکە هێشتا تەواو نەبووە.</translation>
        </message>
        <message>
            <source>Rate Computation.</source>
            <translation>زیادکردنی خێرایی لێدان بە هەمان ڕێژە باری پرۆسێسکردن زیاد دەکات و لە ئامێرە لاوازەکاندا لەوانەیە ببێتە هۆی پچڕانی لێدان.</translation>
        </message>
        <message>
            <source>Understand</source>
            <translation>تێگەیشتم</translation>
        </message>
    </context>
    <context>
        <name>CourseImport</name>
        <message>
            <source>No course.json in %1.</source>
            <translation>هیچ course.json لە %1 دا نییە.</translation>
        </message>
        <message>
            <source>course.json is not a JSON object: %1.</source>
            <translation>course.json ئۆبجێکتی JSON نییە: %1.</translation>
        </message>
        <message>
            <source>The package needs a "lid" and an info "_id" of 24 hexadecimal digits.</source>
            <translation>پاکێجەکە پێویستی بە "lid" و "_id"ی زانیاری هەیە بە ٢٤ ژمارەی شازدەیی.</translation>
        </message>
        <message>
            <source>The package has no "data" array.</source>
            <translation>پاکێجەکە ڕیزی "data"ی نییە.</translation>
        </message>
        <message>
            <source>Cannot create the folder %1.</source>
            <translation>ناتوانرێت بوخچەی %1 دروست بکرێت.</translation>
        </message>
        <message>
            <source>Cannot copy %1.</source>
            <translation>ناتوانرێت %1 کۆپی بکرێت.</translation>
        </message>
        <message>
            <source>The library could not store the course: %1.</source>
            <translation>کتێبخانەکە نەیتوانی خولەکە پاشەکەوت بکات: %1.</translation>
        </message>
    </context>
    <context>
        <name>Downloader</name>
        <message>
            <source>Download Error %1 %2.</source>
            <translation>هەڵەی %1 لە کاتی داگرتن لە %2</translation>
        </message>
    </context>
    <context>
        <name>WDownload</name>
        <message>
            <source>Delete</source>
            <translation>سڕینەوەی داگرتن</translation>
        </message>
        <message>
            <source>File Space.</source>
            <translation>بۆشایی پێویست لەسەر دیسک بۆ پاشەکەوتکردنی پەڕگەکە نەبوو.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>لە کاتی کردنەوەی پەڕگەکەدا هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>Course Closed.</source>
            <translation>چاوەڕێی کردنەوەی خولەکەیە</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>لە کاتی نووسینی پەڕگەکەدا هەڵەی %1 ڕوویدا.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>پەڕگەکەی سەر ڕاژەکار لەگەڵ ئەم خولە ناگونجێت.</translation>
        </message>
    </context>
    <context>
        <name>MExam</name>
        <message>
            <source>Start Exam</source>
            <translation>دەستپێکردنی تاقیکردنەوە</translation>
        </message>
        <message>
            <source>End Exam</source>
            <translation>کۆتاییهێنان بە تاقیکردنەوە</translation>
        </message>
    </context>
    <context>
        <name>ExamLogic</name>
        <message>
            <source>Exam Passed</source>
            <translation>تێپەڕێنراوە</translation>
        </message>
        <message>
            <source>Exam Prerequisite</source>
            <translation>پێشمەرجی بابەتەکانی دواتر</translation>
        </message>
        <message>
            <source>Exam Mark %1</source>
            <translation>کەمترین ڕێژەی وەڵامی دروست: %1٪</translation>
        </message>
        <message>
            <source>Exam Time %1</source>
            <translation>ماوەی تاقیکردنەوە: %1 خولەک</translation>
        </message>
        <message>
            <source>Exam Retake %1</source>
            <translation>دووبارە بەشداریکردن دوای: %1</translation>
        </message>
        <message>
            <source>%1 Minutes</source>
            <translation>%1 خولەک</translation>
        </message>
        <message>
            <source>%1 Hours</source>
            <translation>%1 کاتژمێر</translation>
        </message>
        <message>
            <source>%1 Days</source>
            <translation>%1 ڕۆژ</translation>
        </message>
        <message>
            <source>Exam Retake In %1</source>
            <translation>دەتوانیت دووبارە بەشداری تاقیکردنەوە بکەیتەوە دوای: %1</translation>
        </message>
        <message>
            <source>Exam Server Error.</source>
            <translation>پەیوەندی بە ڕاژەکارەوە نەکرا.</translation>
        </message>
        <message>
            <source>Exam Time Up.</source>
            <translation>کاتی تاقیکردنەوە تەواو بوو.</translation>
        </message>
        <message>
            <source>Exam Mark Reached %1 %2</source>
            <translation>وەڵامی دروست بۆ %1 لە %2 پرسیار، کەمترین نمرە بەدەست هات.</translation>
        </message>
        <message>
            <source>Exam Mark Missed %1 %2</source>
            <translation>وەڵامی دروست بۆ %1 لە %2 پرسیار، کەمترین نمرە بەدەست نەهات.</translation>
        </message>
    </context>
    <context>
        <name>WContent</name>
        <message>
            <source>Not started</source>
            <translation>دەستی پێنەکراوە</translation>
        </message>
        <message>
            <source>%1% watched</source>
            <translation>%1٪ بینراوە</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>تەواوبوو</translation>
        </message>
        <message>
            <source>Content %1 %2</source>
            <translation>%1. %2</translation>
        </message>
        <message>
            <source>Content %1 %2 %3</source>
            <translation>%1. %2، %3</translation>
        </message>
    </context>
    <context>
        <name>SCourse</name>
        <message>
            <source>Continue</source>
            <translation>بەردەوام بە</translation>
        </message>
    </context>
    <context>
        <name>WRate</name>
        <message>
            <source>Speed</source>
            <translation>خێرایی لێدان</translation>
        </message>
    </context>
    <context>
        <name>STranscript</name>
        <message>
            <source>Transcript</source>
            <translation>دەقی قسەکان</translation>
        </message>
        <message>
            <source>Back to Course</source>
            <translation>گەڕانەوە بۆ خول</translation>
        </message>
        <message>
            <source>Search Transcript</source>
            <translation>گەڕان لە دەقی قسەکان</translation>
        </message>
    </context>
    <context>
        <name>Stage</name>
        <message>
            <source>No Transcript.</source>
            <translation>ئەم وانەیە دەقی قسەکانی نییە.</translation>
        </message>
    </context>
    <context>
        <name>WCueHit</name>
        <message>
            <source>Said in %1 at %2: %3</source>
            <translation>لە %1 لە %2 وترا: %3</translation>
        </message>
    </context>
</TS>
