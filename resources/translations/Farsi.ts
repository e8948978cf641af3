<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR">
    <context>
        <name>QObject</name>
        <message>
            <source>direction</source>
            <translation>rtl</translation>
        </message>
        <message>
            <source>DbErr.</source>
            <translation>پایگاه داده برنامه باز نشد.</translation>
        </message>
        <message>
            <source>Close APP</source>
            <translation>بستن برنامه</translation>
        </message>
        <message>
            <source>Reset APP</source>
            <translation>بازنشانی برنامه</translation>
        </message>
        <message>
            <source>DB %1 Error.</source>
            <translation>هنگام دسترسی به پایگاه داده، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>Import Course</source>
            <translation>افزودن دوره</translation>
        </message>
        <message>
            <source>Caption File Too Large.</source>
            <translation>این فایل زیرنویس بزرگ‌تر از آن است که نمایش داده شود.</translation>
        </message>
        <message>
            <source>Caption File Empty.</source>
            <translation>این فایل زیرنویس خالی است.</translation>
        </message>
        <message>
            <source>Caption File Not UTF-8.</source>
            <translation>این فایل زیرنویس متن UTF-8 نیست و نمایش داده نمی‌شود.</translation>
        </message>
        <message>
            <source>Caption File Unreadable.</source>
            <translation>این فایل زیرنویس خوانده نشد.</translation>
        </message>
        <message>
            <source>Caption File Missing.</source>
            <translation>فایل زیرنویس هنوز موجود نیست.</translation>
        </message>
        <message>
            <source>No Captions In File.</source>
            <translation>در این فایل زیرنویسی برای نمایش نیست.</translation>
        </message>
        <message>
            <source>Too Many Captions.</source>
            <translation>این فایل زیرنویس بیش از حد زیرنویس دارد و نمایش داده نمی‌شود.</translation>
        </message>
    </context>
    <context>
        <name>MError</name>
        <message>
            <source>Retry</source>
            <translation>تلاش دوباره</translation>
        </message>
        <message>
            <source>Redownload</source>
            <translation>دانلود دوباره</translation>
        </message>
        <message>
            <source>Go to Exam</source>
            <translation>رفتن به آزمون</translation>
        </message>
        <message>
            <source>App UpNew.</source>
            <translation>نسخه جدید برنامه منتشر شده است.</translation>
        </message>
        <message>
            <source>App DL</source>
            <translation>دانلود نسخه جدید</translation>
        </message>
        <message>
            <source>App Net %1.</source>
            <translation>هنگام اتصال به سرور، خطای شبکه %1 رخ داد.</translation>
        </message>
        <message>
            <source>Net Help</source>
            <translation>راهنمای خطای شبکه</translation>
        </message>
        <message>
            <source>App Aduio %1.</source>
            <translation>خطای %1 در پخش صدا.</translation>
        </message>
        <message>
            <source>Err Help</source>
            <translation>راهنمای خطا</translation>
        </message>
        <message>
            <source>App Exam.</source>
            <translation>هنوز در آزمون پیش‌نیاز این بخش قبول نشده‌اید.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>هنگام باز کردن فایل، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>File Read %1.</source>
            <translation>هنگام خواندن فایل، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>هنگام نوشتن فایل، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>File Space %1 &lt; %2.</source>
            <translation>دست‌کم %2 مگابایت از فضای درایو %1 را آزاد کنید.</translation>
        </message>
        <message>
            <source>File Parse.</source>
            <translation>هنگام پردازش فایل خطایی رخ داد. اگر دوباره پیش آمد، فایل را پاک کنید و دوباره دانلود کنید.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>فایل روی سرور با این دوره مطابقت ندارد. کمی بعد دوباره امتحان کنید و اگر باز هم پیش آمد، به ناشر خبر دهید.</translation>
        </message>
        <message>
            <source>App UpReq.</source>
            <translation>این نسخه از برنامه دیگر پشتیبانی نمی‌شود. لطفاً نسخه جدید را دانلود و نصب کنید.</translation>
        </message>
        <message>
            <source>DL Unknown.</source>
            <translation>این فایل هنوز بارگذاری نشده یا ناشر آن را از سرور حذف کرده است.</translation>
        </message>
        <message>
            <source>DL UpReq.</source>
            <translation>برای پخش این فایل به نسخه جدیدتری از برنامه نیاز است.</translation>
        </message>
        <message>
            <source>DL Incomplete.</source>
            <translation>بارگذاری این فایل هنوز کامل نشده است.</translation>
        </message>
        <message>
            <source>App Play %1.</source>
            <translation>هنگام پخش فایل، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>Unknown Error %1-%2.</source>
            <translation>خطای ناشناخته %1-%2 رخ داد.</translation>
        </message>
    </context>
    <context>
        <name>MLoad</name>
        <message>
            <source>Network Help</source>
            <translation>راهنمای شبکه</translation>
        </message>
    </context>
    <context>
        <name>WPane</name>
        <message>
            <source>Back to Courses</source>
            <translation>بازگشت به دوره‌ها</translation>
        </message>
    </context>
    <context>
        <name>WSPane</name>
        <message>
            <source>Search</source>
            <translation>جستجو</translation>
        </message>
        <message>
            <source>Close Search</source>
            <translation>بستن جستجو</translation>
        </message>
    </context>
    <context>
        <name>SCourses</name>
        <message>
            <source>Courses List</source>
            <translation>فهرست دوره‌ها</translation>
        </message>
        <message>
            <source>Scheduled Downloads</source>
            <translation>دانلودهای زمان‌بندی‌شده</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>تنظیمات</translation>
        </message>
        <message>
            <source>Choose a Course Package</source>
            <translation>انتخاب بسته دوره</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>بستن</translation>
        </message>
    </context>
    <context>
        <name>SDownloads</name>
        <message>
            <source>Download List</source>
            <translation>فهرست دانلود</translation>
        </message>
        <message>
            <source>Pause/Download</source>
            <translation>توقف/دانلود</translation>
        </message>
        <message>
            <source>Downloads Off.</source>
            <translation>&lt;b&gt;دانلود زمان‌بندی‌شده غیرفعال است.&lt;/b&gt;&lt;br&gt;برای فعال کردن دانلود زمان‌بندی‌شده، ساعت شروع و پایان دانلود را در تنظیمات برنامه تعیین کنید.</translation>
        </message>
        <message>
            <source>Reset Errors</source>
            <translation>بازنشانی خطاها</translation>
        </message>
        <message>
            <source>Downloads Help</source>
            <translation>راهنمای دانلود</translation>
        </message>
        <message>
            <source>Downloads Empty.</source>
            <translation>&lt;b&gt;هیچ فایلی به فهرست دانلود افزوده نشده است.&lt;/b&gt;&lt;br&gt;برای افزودن یک فایل به فهرست دانلود، روی آن راست‌کلیک کنید و «افزودن به فهرست دانلود» را برگزینید.</translation>
        </message>
    </context>
    <context>
        <name>SSettings</name>
        <message>
            <source>Settings</source>
            <translation>تنظیمات</translation>
        </message>
        <message>
            <source>Settings Help</source>
            <translation>راهنمای تنظیمات</translation>
        </message>
        <message>
            <source>General Settings</source>
            <translation>تنظیمات عمومی</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>زبان</translation>
        </message>
        <message>
            <source>Continue Playback</source>
            <translation>ادامهٔ پخش از جای قبلی هنگام شروع ویدیو</translation>
        </message>
        <message>
            <source>Pause on Focus Lost</source>
            <translation>توقف و ادامهٔ پخش با فعال یا غیرفعال شدن پنجره</translation>
        </message>
        <message>
            <source>Night Download</source>
            <translation>دانلود شبانه</translation>
        </message>
        <message>
            <source>From</source>
            <translation>از ساعت</translation>
        </message>
        <message>
            <source>Till</source>
            <translation>تا ساعت</translation>
        </message>
        <message>
            <source>Dl Warn.</source>
            <translation>برنامه باید در این بازه باز باشد.</translation>
        </message>
        <message>
            <source>Network Settings</source>
            <translation>تنظیمات شبکه</translation>
        </message>
        <message>
            <source>Buffer</source>
            <translation>بافر</translation>
        </message>
        <message>
            <source>Download Low Complexity File</source>
            <translation>دانلود فایل کم‌پیچیدگی</translation>
        </message>
        <message>
            <source>Video Settings</source>
            <translation>تنظیمات ویدیو</translation>
        </message>
        <message>
            <source>Render Video Using GPU</source>
            <translation>نمایش ویدیو با پردازندهٔ گرافیکی</translation>
        </message>
        <message>
            <source>Quality</source>
            <translation>کیفیت</translation>
        </message>
        <message>
            <source>High</source>
            <translation>بالا</translation>
        </message>
        <message>
            <source>Medium</source>
            <translation>متوسط</translation>
        </message>
        <message>
            <source>Low</source>
            <translation>پایین</translation>
        </message>
        <message>
            <source>Audio Settings</source>
            <translation>تنظیمات صدا</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>خروجی</translation>
        </message>
        <message>
            <source>Sample Type</source>
            <translation>نوع نمونه</translation>
        </message>
        <message>
            <source>Sample Rate</source>
            <translation>نرخ نمونه‌برداری</translation>
        </message>
        <message>
            <source>Mono Audio</source>
            <translation>صدای تک‌کاناله</translation>
        </message>
        <message>
            <source>Amplify Audio</source>
            <translation>تقویت صدا</translation>
        </message>
        <message>
            <source>Reset Database</source>
            <translation>بازنشانی پایگاه دادهٔ برنامه</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>بعداً</translation>
        </message>
        <message>
            <source>Restart</source>
            <translation>راه‌اندازی دوباره</translation>
        </message>
        <message>
            <source>Language Change Restart.</source>
            <translation>زبان برنامه پس از راه‌اندازی دوباره تغییر می‌کند.</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>انصراف</translation>
        </message>
        <message>
            <source>Reset Database?</source>
            <translation>بازنشانی برنامه همهٔ دوره‌های ثبت‌شده را حذف می‌کند، اما فایل‌ها را پاک نمی‌کند. آیا از بازنشانی برنامه مطمئن هستید؟</translation>
        </message>
        <message>
            <source>Caption Size</source>
            <translation>اندازه زیرنویس</translation>
        </message>
        <message>
            <source>Small</source>
            <translation>کوچک</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>معمولی</translation>
        </message>
        <message>
            <source>Large</source>
            <translation>بزرگ</translation>
        </message>
        <message>
            <source>Interface Size</source>
            <translation>اندازهٔ رابط کاربری</translation>
        </message>
        <message>
            <source>Size Next Start.</source>
            <translation>اندازهٔ تازه از اجرای بعدی برنامه اعمال می‌شود.</translation>
        </message>
    </context>
    <context>
        <name>WHead</name>
        <message>
            <source>Always on Top</source>
            <translation>همیشه رو</translation>
        </message>
        <message>
            <source>Minimize</source>
            <translation>کوچک کردن</translation>
        </message>
        <message>
            <source>Maximize</source>
            <translation>بزرگ کردن</translation>
        </message>
        <message>
            <source>Normalize</source>
            <translation>اندازه عادی</translation>
        </message>
        <message>
            <source>Full Screen</source>
            <translation>تمام صفحه</translation>
        </message>
        <message>
            <source>Exit</source>
            <translation>خروج</translation>
        </message>
    </context>
    <context>
        <name>WMain</name>
        <message>
            <source>Toggle Sidebar</source>
            <translation>نمایش/پنهان کردن نوار کناری</translation>
        </message>
        <message>
            <source>Player</source>
            <translation>پخش‌کننده</translation>
        </message>
        <message>
            <source>Captions Off</source>
            <translation>بدون زیرنویس</translation>
        </message>
        <message>
            <source>Transcript</source>
            <translation>متن گفتار</translation>
        </message>
    </context>
    <context>
        <name>WFoot</name>
        <message>
            <source>Play/Pause</source>
            <translation>پخش/توقف</translation>
        </message>
        <message>
            <source>Open Sidebar</source>
            <translation>باز کردن نوار کناری</translation>
        </message>
        <message>
            <source>Playback Position</source>
            <translation>جای پخش</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>پخش</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>توقف</translation>
        </message>
        <message>
            <source>Captions</source>
            <translation>زیرنویس</translation>
        </message>
    </context>
    <context>
        <name>WGain</name>
        <message>
            <source>Mute/Unmute</source>
            <translation>قطع/وصل صدا</translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>بلندی صدا</translation>
        </message>
    </context>
    <context>
        <name>WCourse</name>
        <message>
            <source>Support Page</source>
            <translation>صفحه پشتیبانی بسته</translation>
        </message>
        <message>
            <source>Show Storage Location</source>
            <translation>نمایش محل ذخیره</translation>
        </message>
        <message>
            <source>Change Storage Location</source>
            <translation>تغییر محل ذخیره</translation>
        </message>
        <message>
            <source>Delete Files</source>
            <translation>حذف فایل‌ها</translation>
        </message>
        <message>
            <source>Delete Course</source>
            <translation>حذف دوره</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>کپی</translation>
        </message>
        <message>
            <source>Choose New Location</source>
            <translation>انتخاب محل جدید</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>انصراف</translation>
        </message>
        <message>
            <source>Delete %1 Files?</source>
            <translation>آیا از حذف فایل‌های %1 اطمینان دارید؟</translation>
        </message>
        <message>
            <source>Delete %1 Course?</source>
            <translation>حذف دوره فایل‌های آن را پاک نمی‌کند. آیا از حذف %1 اطمینان دارید؟</translation>
        </message>
        <message>
            <source>%1 of %2 done</source>
            <translation>%1 از %2 انجام شده</translation>
        </message>
    </context>
    <context>
        <name>WMedia</name>
        <message>
            <source>Add to Download List</source>
            <translation>افزودن به فهرست دانلود</translation>
        </message>
        <message>
            <source>Delete File</source>
            <translation>حذف فایل</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>انصراف</translation>
        </message>
        <message>
            <source>Delete %1 File?</source>
            <translation>آیا از حذف فایل %1 اطمینان دارید؟</translation>
        </message>
    </context>
    <context>
        <name>WWelcome</name>
        <message>
            <source>Welcome to Lumora</source>
            <translation>به لومورا خوش آمدید</translation>
        </message>
        <message>
            <source>Library Empty.</source>
            <translation>کتابخانه شما هنوز دوره‌ای ندارد. برای شروع یادگیری، بسته دوره‌ای را که ناشر به شما داده است اضافه کنید.</translation>
        </message>
    </context>
    <context>
        <name>Win</name>
        <message>
            <source>Course Missing.</source>
            <translation>این دوره دیگر در کتابخانه نیست.</translation>
        </message>
        <message>
            <source>Course Folder.</source>
            <translation>این دوره پوشهٔ ذخیرهٔ معتبری ندارد. از منوی دوره در فهرست دوره‌ها، با «تغییر محل ذخیره» پوشه‌ای برایش انتخاب کنید.</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>بستن</translation>
        </message>
        <message>
            <source>Exam Active.</source>
            <translation>آزمون هنوز به پایان نرسیده است.</translation>
        </message>
        <message>
            <source>Rate Computation.</source>
            <translation>افزایش سرعت پخش، بار پردازشی را به همان نسبت بالا می‌برد و در دستگاه‌هایی با پردازندهٔ ضعیف ممکن است باعث قطع و وصل شدن پخش شود.</translation>
        </message>
        <message>
            <source>Understand</source>
            <translation>متوجه شدم</translation>
        </message>
    </context>
    <context>
        <name>CourseImport</name>
        <message>
            <source>No course.json in %1.</source>
            <translation>فایل course.json در %1 نیست.</translation>
        </message>
        <message>
            <source>course.json is not a JSON object: %1.</source>
            <translation>course.json یک شیء JSON نیست: %1.</translation>
        </message>
        <message>
            <source>The package needs a "lid" and an info "_id" of 24 hexadecimal digits.</source>
            <translation>بسته باید "lid" و "_id" اطلاعات را با ۲۴ رقم شانزده‌دهی داشته باشد.</translation>
        </message>
        <message>
            <source>The package has no "data" array.</source>
            <translation>بسته آرایه "data" ندارد.</translation>
        </message>
        <message>
            <source>Cannot create the folder %1.</source>
            <translation>ساختن پوشه %1 ممکن نیست.</translation>
        </message>
        <message>
            <source>Cannot copy %1.</source>
            <translation>کپی %1 ممکن نیست.</translation>
        </message>
        <message>
            <source>The library could not store the course: %1.</source>
            <translation>کتابخانه نتوانست دوره را ذخیره کند: %1.</translation>
        </message>
    </context>
    <context>
        <name>Downloader</name>
        <message>
            <source>Download Error %1 %2.</source>
            <translation>خطای %1 هنگام دانلود از %2</translation>
        </message>
    </context>
    <context>
        <name>WDownload</name>
        <message>
            <source>Delete</source>
            <translation>حذف دانلود</translation>
        </message>
        <message>
            <source>File Space.</source>
            <translation>فضای کافی برای ذخیرهٔ فایل روی دیسک وجود نداشت.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>هنگام باز کردن فایل، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>Course Closed.</source>
            <translation>در انتظار باز شدن دوره</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>هنگام نوشتن فایل، خطای %1 رخ داد.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>فایل روی سرور با این دوره مطابقت ندارد.</translation>
        </message>
    </context>
    <context>
        <name>MExam</name>
        <message>
            <source>Start Exam</source>
            <translation>شروع آزمون</translation>
        </message>
        <message>
            <source>End Exam</source>
            <translation>پایان آزمون</translation>
        </message>
    </context>
    <context>
        <name>ExamLogic</name>
        <message>
            <source>Exam Passed</source>
            <translation>گذرانده شده</translation>
        </message>
        <message>
            <source>Exam Prerequisite</source>
            <translation>پیش نیاز مطالب بعدی</translation>
        </message>
        <message>
            <source>Exam Mark %1</source>
            <translation>حداقل درصد صحیح: %1</translation>
        </message>
        <message>
            <source>Exam Time %1</source>
            <translation>مدت آزمون: %1 دقیقه</translation>
        </message>
        <message>
            <source>Exam Retake %1</source>
            <translation>شرکت مجدد: %1</translation>
        </message>
        <message>
            <source>%1 Minutes</source>
            <translation>%1 دقیقه</translation>
        </message>
        <message>
            <source>%1 Hours</source>
            <translation>%1 ساعت</translation>
        </message>
        <message>
            <source>%1 Days</source>
            <translation>%1 روز</translation>
        </message>
        <message>
            <source>Exam Retake In %1</source>
            <translation>شرکت مجدد در آزمون پس از: %1</translation>
        </message>
        <message>
            <source>Exam Server Error.</source>
            <translation>ارتباط با سرور برقرار نشد.</translation>
        </message>
        <message>
            <source>Exam Time Up.</source>
            <translation>زمان آزمون پایان یافت.</translation>
        </message>
        <message>
            <source>Exam Mark Reached %1 %2</source>
            <translation>پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب شد.</translation>
        </message>
        <message>
            <source>Exam Mark Missed %1 %2</source>
            <translation>پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب نشد.</translation>
        </message>
    </context>
    <context>
        <name>WContent</name>
        <message>
            <source>Not started</source>
            <translation>شروع نشده</translation>
        </message>
        <message>
            <source>%1% watched</source>
            <translation>%1٪ دیده شده</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>تمام‌شده</translation>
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
            <translation>ادامه</translation>
        </message>
    </context>
    <context>
        <name>WRate</name>
        <message>
            <source>Speed</source>
            <translation>سرعت پخش</translation>
        </message>
    </context>
    <context>
        <name>STranscript</name>
        <message>
            <source>Transcript</source>
            <translation>متن گفتار</translation>
        </message>
        <message>
            <source>Back to Course</source>
            <translation>بازگشت به دوره</translation>
        </message>
        <message>
            <source>Search Transcript</source>
            <translation>جستجو در متن گفتار</translation>
        </message>
    </context>
    <context>
        <name>Stage</name>
        <message>
            <source>No Transcript.</source>
            <translation>این درس متن گفتار ندارد.</translation>
        </message>
    </context>
    <context>
        <name>WCueHit</name>
        <message>
            <source>Said in %1 at %2: %3</source>
            <translation>گفته‌شده در %1، در %2: %3</translation>
        </message>
    </context>
</TS>
