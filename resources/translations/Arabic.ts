<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar_SA">
    <context>
        <name>QObject</name>
        <message>
            <source>DbErr.</source>
            <translation>تعذّر فتح قاعدة بيانات البرنامج.</translation>
        </message>
        <message>
            <source>Close APP</source>
            <translation>إغلاق البرنامج</translation>
        </message>
        <message>
            <source>Reset APP</source>
            <translation>إعادة ضبط البرنامج</translation>
        </message>
        <message>
            <source>DB %1 Error.</source>
            <translation>حدث الخطأ %1 أثناء الوصول إلى قاعدة البيانات.</translation>
        </message>
        <message>
            <source>Import Course</source>
            <translation>استيراد دورة</translation>
        </message>
        <message>
            <source>Caption File Too Large.</source>
            <translation>ملف الترجمة هذا أكبر من أن يُعرض.</translation>
        </message>
        <message>
            <source>Caption File Empty.</source>
            <translation>ملف الترجمة هذا فارغ.</translation>
        </message>
        <message>
            <source>Caption File Not UTF-8.</source>
            <translation>ملف الترجمة هذا ليس نصًا بترميز UTF-8 ولا يمكن عرضه.</translation>
        </message>
        <message>
            <source>Caption File Unreadable.</source>
            <translation>تعذّرت قراءة ملف الترجمة هذا.</translation>
        </message>
        <message>
            <source>Caption File Missing.</source>
            <translation>ملف الترجمة غير موجود بعد.</translation>
        </message>
        <message>
            <source>No Captions In File.</source>
            <translation>لا يحتوي هذا الملف على ترجمة يمكن عرضها.</translation>
        </message>
        <message>
            <source>Too Many Captions.</source>
            <translation>يحتوي ملف الترجمة هذا على عدد كبير جدًا من الترجمات ولا يمكن عرضه.</translation>
        </message>
    </context>
    <context>
        <name>MError</name>
        <message>
            <source>Retry</source>
            <translation>إعادة المحاولة</translation>
        </message>
        <message>
            <source>Redownload</source>
            <translation>إعادة التنزيل</translation>
        </message>
        <message>
            <source>Go to Exam</source>
            <translation>الانتقال إلى الاختبار</translation>
        </message>
        <message>
            <source>App UpNew.</source>
            <translation>يتوفر إصدار جديد من التطبيق.</translation>
        </message>
        <message>
            <source>App DL</source>
            <translation>تنزيل الإصدار الجديد</translation>
        </message>
        <message>
            <source>App Net %1.</source>
            <translation>حدث خطأ الشبكة %1 أثناء الاتصال بالخادم.</translation>
        </message>
        <message>
            <source>Net Help</source>
            <translation>مساعدة حول خطأ الشبكة</translation>
        </message>
        <message>
            <source>App Aduio %1.</source>
            <translation>حدث الخطأ %1 أثناء تشغيل الصوت.</translation>
        </message>
        <message>
            <source>Err Help</source>
            <translation>مساعدة حول الخطأ</translation>
        </message>
        <message>
            <source>App Exam.</source>
            <translation>لم تجتز بعدُ الاختبار المطلوب لهذا الجزء.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
        </message>
        <message>
            <source>File Read %1.</source>
            <translation>حدث الخطأ %1 أثناء قراءة الملف.</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>حدث الخطأ %1 أثناء الكتابة في الملف.</translation>
        </message>
        <message>
            <source>File Space %1 &lt; %2.</source>
            <translation>حرّر مساحة لا تقل عن %2 ميغابايت على القرص %1.</translation>
        </message>
        <message>
            <source>File Parse.</source>
            <translation>حدث خطأ أثناء معالجة الملف. إذا تكرر ذلك، فاحذف الملف ونزّله مرة أخرى.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>الملف الموجود على الخادم لا يطابق هذه الدورة. حاول مرة أخرى لاحقًا، وإذا تكرر ذلك فأبلغ الناشر.</translation>
        </message>
        <message>
            <source>App UpReq.</source>
            <translation>لم يعد هذا الإصدار من التطبيق مدعومًا. يُرجى تنزيل الإصدار الجديد وتثبيته.</translation>
        </message>
        <message>
            <source>DL Unknown.</source>
            <translation>لم يرفع الناشر هذا الملف بعد أو أزاله من الخادم.</translation>
        </message>
        <message>
            <source>DL UpReq.</source>
            <translation>يتطلب تشغيل هذا الملف إصدارًا أحدث من التطبيق.</translation>
        </message>
        <message>
            <source>DL Incomplete.</source>
            <translation>لم يكتمل رفع هذا الملف بعد.</translation>
        </message>
        <message>
            <source>App Play %1.</source>
            <translation>حدث الخطأ %1 أثناء تشغيل الملف.</translation>
        </message>
        <message>
            <source>Unknown Error %1-%2.</source>
            <translation>حدث خطأ غير معروف (%1-%2).</translation>
        </message>
    </context>
    <context>
        <name>MLoad</name>
        <message>
            <source>Network Help</source>
            <translation>مساعدة الشبكة</translation>
        </message>
    </context>
    <context>
        <name>WPane</name>
        <message>
            <source>Back to Courses</source>
            <translation>العودة إلى الدورات</translation>
        </message>
    </context>
    <context>
        <name>WSPane</name>
        <message>
            <source>Search</source>
            <translation>بحث</translation>
        </message>
        <message>
            <source>Close Search</source>
            <translation>إغلاق البحث</translation>
        </message>
    </context>
    <context>
        <name>SCourses</name>
        <message>
            <source>Courses List</source>
            <translation>قائمة الدورات</translation>
        </message>
        <message>
            <source>Scheduled Downloads</source>
            <translation>التنزيلات المجدولة</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>الإعدادات</translation>
        </message>
        <message>
            <source>Choose a Course Package</source>
            <translation>اختر حزمة الدورة</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>إغلاق</translation>
        </message>
    </context>
    <context>
        <name>SDownloads</name>
        <message>
            <source>Download List</source>
            <translation>قائمة التنزيل</translation>
        </message>
        <message>
            <source>Pause/Download</source>
            <translation>إيقاف مؤقت/تنزيل</translation>
        </message>
        <message>
            <source>Downloads Off.</source>
            <translation>&lt;b&gt;التنزيل المجدول معطّل.&lt;/b&gt;&lt;br&gt;لتفعيل التنزيل المجدول، حدّد وقت بدء التنزيل وانتهائه في إعدادات البرنامج.</translation>
        </message>
        <message>
            <source>Reset Errors</source>
            <translation>إعادة ضبط الأخطاء</translation>
        </message>
        <message>
            <source>Downloads Help</source>
            <translation>مساعدة التنزيل</translation>
        </message>
        <message>
            <source>Downloads Empty.</source>
            <translation>&lt;b&gt;لم تتم إضافة أي ملف إلى قائمة التنزيل.&lt;/b&gt;&lt;br&gt;لإضافة ملف إلى قائمة التنزيل، انقر عليه بزر الفأرة الأيمن واختر «إضافة إلى قائمة التنزيل».</translation>
        </message>
    </context>
    <context>
        <name>SSettings</name>
        <message>
            <source>Settings</source>
            <translation>الإعدادات</translation>
        </message>
        <message>
            <source>Settings Help</source>
            <translation>مساعدة الإعدادات</translation>
        </message>
        <message>
            <source>General Settings</source>
            <translation>الإعدادات العامة</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>اللغة</translation>
        </message>
        <message>
            <source>Continue Playback</source>
            <translation>متابعة التشغيل من الموضع السابق عند بدء الفيديو</translation>
        </message>
        <message>
            <source>Pause on Focus Lost</source>
            <translation>الإيقاف المؤقت والاستئناف عند تنشيط النافذة أو إلغاء تنشيطها</translation>
        </message>
        <message>
            <source>Night Download</source>
            <translation>التنزيل الليلي</translation>
        </message>
        <message>
            <source>From</source>
            <translation>من الساعة</translation>
        </message>
        <message>
            <source>Till</source>
            <translation>حتى الساعة</translation>
        </message>
        <message>
            <source>Dl Warn.</source>
            <translation>يجب أن يبقى البرنامج مفتوحًا خلال هذه الفترة.</translation>
        </message>
        <message>
            <source>Network Settings</source>
            <translation>إعدادات الشبكة</translation>
        </message>
        <message>
            <source>Buffer</source>
            <translation>المخزن</translation>
        </message>
        <message>
            <source>Download Low Complexity File</source>
            <translation>تنزيل الملف منخفض التعقيد</translation>
        </message>
        <message>
            <source>Video Settings</source>
            <translation>إعدادات الفيديو</translation>
        </message>
        <message>
            <source>Render Video Using GPU</source>
            <translation>عرض الفيديو باستخدام معالج الرسوميات</translation>
        </message>
        <message>
            <source>Quality</source>
            <translation>الجودة</translation>
        </message>
        <message>
            <source>High</source>
            <translation>عالية</translation>
        </message>
        <message>
            <source>Medium</source>
            <translation>متوسطة</translation>
        </message>
        <message>
            <source>Low</source>
            <translation>منخفضة</translation>
        </message>
        <message>
            <source>Audio Settings</source>
            <translation>إعدادات الصوت</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>المخرج</translation>
        </message>
        <message>
            <source>Sample Type</source>
            <translation>نوع العينة</translation>
        </message>
        <message>
            <source>Sample Rate</source>
            <translation>معدل العينة</translation>
        </message>
        <message>
            <source>Mono Audio</source>
            <translation>صوت أحادي</translation>
        </message>
        <message>
            <source>Amplify Audio</source>
            <translation>تضخيم الصوت</translation>
        </message>
        <message>
            <source>Reset Database</source>
            <translation>إعادة تعيين قاعدة بيانات البرنامج</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>لاحقًا</translation>
        </message>
        <message>
            <source>Restart</source>
            <translation>إعادة التشغيل</translation>
        </message>
        <message>
            <source>Language Change Restart.</source>
            <translation>ستتغير لغة البرنامج بعد إعادة تشغيله.</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>إلغاء</translation>
        </message>
        <message>
            <source>Reset Database?</source>
            <translation>تؤدي إعادة تعيين البرنامج إلى حذف جميع الدورات المسجلة، لكنها لا تحذف الملفات. هل أنت متأكد من إعادة تعيين البرنامج؟</translation>
        </message>
        <message>
            <source>Caption Size</source>
            <translation>حجم الترجمة النصية</translation>
        </message>
        <message>
            <source>Small</source>
            <translation>صغير</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>عادي</translation>
        </message>
        <message>
            <source>Large</source>
            <translation>كبير</translation>
        </message>
        <message>
            <source>Interface Size</source>
            <translation>حجم الواجهة</translation>
        </message>
        <message>
            <source>Size Next Start.</source>
            <translation>يُطبَّق الحجم الجديد عند تشغيل البرنامج في المرة القادمة.</translation>
        </message>
    </context>
    <context>
        <name>WHead</name>
        <message>
            <source>Always on Top</source>
            <translation>دائمًا في المقدمة</translation>
        </message>
        <message>
            <source>Minimize</source>
            <translation>تصغير</translation>
        </message>
        <message>
            <source>Maximize</source>
            <translation>تكبير</translation>
        </message>
        <message>
            <source>Normalize</source>
            <translation>استعادة الحجم</translation>
        </message>
        <message>
            <source>Full Screen</source>
            <translation>ملء الشاشة</translation>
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
            <translation>إظهار/إخفاء الشريط الجانبي</translation>
        </message>
        <message>
            <source>Player</source>
            <translation>المشغّل</translation>
        </message>
        <message>
            <source>Captions Off</source>
            <translation>بدون ترجمة نصية</translation>
        </message>
        <message>
            <source>Transcript</source>
            <translation>النص الكامل</translation>
        </message>
    </context>
    <context>
        <name>WFoot</name>
        <message>
            <source>Play/Pause</source>
            <translation>تشغيل/إيقاف مؤقت</translation>
        </message>
        <message>
            <source>Open Sidebar</source>
            <translation>فتح الشريط الجانبي</translation>
        </message>
        <message>
            <source>Playback Position</source>
            <translation>موضع التشغيل</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>تشغيل</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>إيقاف مؤقت</translation>
        </message>
        <message>
            <source>Captions</source>
            <translation>الترجمة النصية</translation>
        </message>
    </context>
    <context>
        <name>WGain</name>
        <message>
            <source>Mute/Unmute</source>
            <translation>كتم/إلغاء كتم الصوت</translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>مستوى الصوت</translation>
        </message>
    </context>
    <context>
        <name>WCourse</name>
        <message>
            <source>Support Page</source>
            <translation>صفحة دعم الحزمة</translation>
        </message>
        <message>
            <source>Show Storage Location</source>
            <translation>عرض موقع التخزين</translation>
        </message>
        <message>
            <source>Change Storage Location</source>
            <translation>تغيير موقع التخزين</translation>
        </message>
        <message>
            <source>Delete Files</source>
            <translation>حذف الملفات</translation>
        </message>
        <message>
            <source>Delete Course</source>
            <translation>حذف الدورة</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>نسخ</translation>
        </message>
        <message>
            <source>Choose New Location</source>
            <translation>اختر موقعًا جديدًا</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>إلغاء</translation>
        </message>
        <message>
            <source>Delete %1 Files?</source>
            <translation>هل أنت متأكد من حذف ملفات %1؟</translation>
        </message>
        <message>
            <source>Delete %1 Course?</source>
            <translation>حذف الدورة لن يحذف ملفاتها. هل أنت متأكد من حذف %1؟</translation>
        </message>
        <message>
            <source>%1 of %2 done</source>
            <translation>اكتمل %1 من %2</translation>
        </message>
    </context>
    <context>
        <name>WMedia</name>
        <message>
            <source>Add to Download List</source>
            <translation>إضافة إلى قائمة التنزيل</translation>
        </message>
        <message>
            <source>Delete File</source>
            <translation>حذف الملف</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>إلغاء</translation>
        </message>
        <message>
            <source>Delete %1 File?</source>
            <translation>هل أنت متأكد من حذف ملف %1؟</translation>
        </message>
    </context>
    <context>
        <name>WWelcome</name>
        <message>
            <source>Welcome to Lumora</source>
            <translation>مرحبًا بك في لومورا</translation>
        </message>
        <message>
            <source>Library Empty.</source>
            <translation>لا تحتوي مكتبتك على أي دورة بعد. استورد حزمة الدورة التي قدمها لك الناشر لتبدأ التعلم.</translation>
        </message>
    </context>
    <context>
        <name>Win</name>
        <message>
            <source>Course Missing.</source>
            <translation>هذه الدورة لم تعد موجودة في المكتبة.</translation>
        </message>
        <message>
            <source>Course Folder.</source>
            <translation>لا يوجد لهذه الدورة مجلد تخزين صالح. اختر مجلدًا لها من خلال «تغيير موقع التخزين» في قائمتها ضمن قائمة الدورات.</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>إغلاق</translation>
        </message>
        <message>
            <source>Exam Active.</source>
            <translation>لم ينتهِ الاختبار بعد.</translation>
        </message>
        <message>
            <source>Rate Computation.</source>
            <translation>تؤدي زيادة سرعة التشغيل إلى زيادة عبء المعالجة بالنسبة نفسها، وقد تسبب انقطاع التشغيل في الأجهزة ذات المعالج الضعيف.</translation>
        </message>
        <message>
            <source>Understand</source>
            <translation>فهمت</translation>
        </message>
    </context>
    <context>
        <name>CourseImport</name>
        <message>
            <source>No course.json in %1.</source>
            <translation>لا يوجد course.json في %1.</translation>
        </message>
        <message>
            <source>course.json is not a JSON object: %1.</source>
            <translation>ملف course.json ليس كائن JSON: %1.</translation>
        </message>
        <message>
            <source>The package needs a "lid" and an info "_id" of 24 hexadecimal digits.</source>
            <translation>تحتاج الحزمة إلى "lid" و"_id" للمعلومات من 24 رقمًا ست عشريًا.</translation>
        </message>
        <message>
            <source>The package has no "data" array.</source>
            <translation>لا تحتوي الحزمة على مصفوفة "data".</translation>
        </message>
        <message>
            <source>Cannot create the folder %1.</source>
            <translation>تعذّر إنشاء المجلد %1.</translation>
        </message>
        <message>
            <source>Cannot copy %1.</source>
            <translation>تعذّر نسخ %1.</translation>
        </message>
        <message>
            <source>The library could not store the course: %1.</source>
            <translation>تعذّر على المكتبة حفظ الدورة: %1.</translation>
        </message>
    </context>
    <context>
        <name>Downloader</name>
        <message>
            <source>Download Error %1 %2.</source>
            <translation>الخطأ %1 أثناء التنزيل من %2</translation>
        </message>
    </context>
    <context>
        <name>WDownload</name>
        <message>
            <source>Delete</source>
            <translation>حذف التنزيل</translation>
        </message>
        <message>
            <source>File Space.</source>
            <translation>لم تكن هناك مساحة كافية على القرص لحفظ الملف.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
        </message>
        <message>
            <source>Course Closed.</source>
            <translation>بانتظار فتح الدورة</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>حدث الخطأ %1 أثناء كتابة الملف.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>الملف الموجود على الخادم لا يطابق هذه الدورة.</translation>
        </message>
    </context>
    <context>
        <name>MExam</name>
        <message>
            <source>Start Exam</source>
            <translation>بدء الاختبار</translation>
        </message>
        <message>
            <source>End Exam</source>
            <translation>إنهاء الاختبار</translation>
        </message>
    </context>
    <context>
        <name>ExamLogic</name>
        <message>
            <source>Exam Passed</source>
            <translation>تم اجتيازه</translation>
        </message>
        <message>
            <source>Exam Prerequisite</source>
            <translation>متطلب سابق للمحتويات التالية</translation>
        </message>
        <message>
            <source>Exam Mark %1</source>
            <translation>الحد الأدنى للإجابات الصحيحة: %1٪</translation>
        </message>
        <message>
            <source>Exam Time %1</source>
            <translation>مدة الاختبار: %1 دقيقة</translation>
        </message>
        <message>
            <source>Exam Retake %1</source>
            <translation>إعادة الاختبار بعد: %1</translation>
        </message>
        <message>
            <source>%1 Minutes</source>
            <translation>%1 دقيقة</translation>
        </message>
        <message>
            <source>%1 Hours</source>
            <translation>%1 ساعة</translation>
        </message>
        <message>
            <source>%1 Days</source>
            <translation>%1 يوم</translation>
        </message>
        <message>
            <source>Exam Retake In %1</source>
            <translation>يمكنك إعادة الاختبار بعد: %1</translation>
        </message>
        <message>
            <source>Exam Server Error.</source>
            <translation>تعذّر الاتصال بالخادم.</translation>
        </message>
        <message>
            <source>Exam Time Up.</source>
            <translation>انتهى وقت الاختبار.</translation>
        </message>
        <message>
            <source>Exam Mark Reached %1 %2</source>
            <translation>إجابات صحيحة عن %1 من %2 سؤال، وتم بلوغ الحد الأدنى للدرجة.</translation>
        </message>
        <message>
            <source>Exam Mark Missed %1 %2</source>
            <translation>إجابات صحيحة عن %1 من %2 سؤال، ولم يتم بلوغ الحد الأدنى للدرجة.</translation>
        </message>
    </context>
    <context>
        <name>WContent</name>
        <message>
            <source>Not started</source>
            <translation>لم يبدأ بعد</translation>
        </message>
        <message>
            <source>%1% watched</source>
            <translation>تمت مشاهدة %1٪</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>مكتمل</translation>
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
            <translation>متابعة</translation>
        </message>
    </context>
    <context>
        <name>WRate</name>
        <message>
            <source>Speed</source>
            <translation>سرعة التشغيل</translation>
        </message>
    </context>
    <context>
        <name>STranscript</name>
        <message>
            <source>Transcript</source>
            <translation>النص الكامل</translation>
        </message>
        <message>
            <source>Back to Course</source>
            <translation>العودة إلى الدورة</translation>
        </message>
        <message>
            <source>Search Transcript</source>
            <translation>البحث في النص</translation>
        </message>
    </context>
    <context>
        <name>Stage</name>
        <message>
            <source>No Transcript.</source>
            <translation>لا يوجد نص لهذا الدرس.</translation>
        </message>
    </context>
    <context>
        <name>WCueHit</name>
        <message>
            <source>Said in %1 at %2: %3</source>
            <translation>قيل في %1 عند %2: %3</translation>
        </message>
    </context>
</TS>
