<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>QObject</name>
        <message>
            <source>direction</source>
            <translation>ltr</translation>
        </message>
        <message>
            <source>DbErr.</source>
            <translation>The program's database could not be opened.</translation>
        </message>
        <message>
            <source>Close APP</source>
            <translation>Close the Program</translation>
        </message>
        <message>
            <source>Reset APP</source>
            <translation>Reset the Program</translation>
        </message>
        <message>
            <source>DB %1 Error.</source>
            <translation>An error %1 occurred while accessing the database.</translation>
        </message>
        <message>
            <source>Import Course</source>
            <translation>Import Course</translation>
        </message>
        <message>
            <source>Caption File Too Large.</source>
            <translation>This caption file is too large to show.</translation>
        </message>
        <message>
            <source>Caption File Empty.</source>
            <translation>This caption file is empty.</translation>
        </message>
        <message>
            <source>Caption File Not UTF-8.</source>
            <translation>This caption file is not in UTF-8 text and cannot be shown.</translation>
        </message>
        <message>
            <source>Caption File Unreadable.</source>
            <translation>This caption file could not be read.</translation>
        </message>
        <message>
            <source>Caption File Missing.</source>
            <translation>The caption file is not there yet.</translation>
        </message>
        <message>
            <source>No Captions In File.</source>
            <translation>This file holds no captions that can be shown.</translation>
        </message>
        <message>
            <source>Too Many Captions.</source>
            <translation>This caption file has too many captions to show.</translation>
        </message>
    </context>
    <context>
        <name>MError</name>
        <message>
            <source>Retry</source>
            <translation>Retry</translation>
        </message>
        <message>
            <source>Redownload</source>
            <translation>Redownload</translation>
        </message>
        <message>
            <source>Go to Exam</source>
            <translation>Go to Exam</translation>
        </message>
        <message>
            <source>App UpNew.</source>
            <translation>A new version of the app is available.</translation>
        </message>
        <message>
            <source>App DL</source>
            <translation>Download New Version</translation>
        </message>
        <message>
            <source>App Net %1.</source>
            <translation>Network error %1 occurred while connecting to the server.</translation>
        </message>
        <message>
            <source>Net Help</source>
            <translation>Network Error Help</translation>
        </message>
        <message>
            <source>App Aduio %1.</source>
            <translation>Error %1 in playing audio.</translation>
        </message>
        <message>
            <source>Err Help</source>
            <translation>Error Help</translation>
        </message>
        <message>
            <source>App Exam.</source>
            <translation>You have not passed the prerequisite test for this part.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>Error %1 occurred while opening the file.</translation>
        </message>
        <message>
            <source>File Read %1.</source>
            <translation>Error %1 occurred while reading the file.</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>Error %1 occurred while writing the file.</translation>
        </message>
        <message>
            <source>File Space %1 &lt; %2.</source>
            <translation>Free up at least %2 MB of space on drive %1.</translation>
        </message>
        <message>
            <source>File Parse.</source>
            <translation>An error occurred while processing the file, if it happens again, delete the file and download it again.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>The file on the server does not match this course. Try again later, and if it keeps happening, let the publisher know.</translation>
        </message>
        <message>
            <source>App UpReq.</source>
            <translation>This version of the app is no longer supported, please download and install the new version.</translation>
        </message>
        <message>
            <source>DL Unknown.</source>
            <translation>This file is not uploaded or removed from the server by the publisher.</translation>
        </message>
        <message>
            <source>DL UpReq.</source>
            <translation>This file requires a newer version of the app to be played.</translation>
        </message>
        <message>
            <source>DL Incomplete.</source>
            <translation>This file is not completely uploaded yet.</translation>
        </message>
        <message>
            <source>App Play %1.</source>
            <translation>Error %1 occurred while playing the file.</translation>
        </message>
        <message>
            <source>Unknown Error %1-%2.</source>
            <translation>Unknown error %1-%2 occurred.</translation>
        </message>
    </context>
    <context>
        <name>MLoad</name>
        <message>
            <source>Network Help</source>
            <translation>Network Help</translation>
        </message>
    </context>
    <context>
        <name>WPane</name>
        <message>
            <source>Back to Courses</source>
            <translation>Back to Courses</translation>
        </message>
    </context>
    <context>
        <name>WSPane</name>
        <message>
            <source>Search</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>Close Search</source>
            <translation>Close Search</translation>
        </message>
    </context>
    <context>
        <name>SCourses</name>
        <message>
            <source>Courses List</source>
            <translation>Courses List</translation>
        </message>
        <message>
            <source>Scheduled Downloads</source>
            <translation>Scheduled Downloads</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>Choose a Course Package</source>
            <translation>Choose a Course Package</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>SDownloads</name>
        <message>
            <source>Download List</source>
            <translation>Download List</translation>
        </message>
        <message>
            <source>Pause/Download</source>
            <translation>Pause/Download</translation>
        </message>
        <message>
            <source>Downloads Off.</source>
            <translation>&lt;b&gt;Scheduled download is disabled.&lt;/b&gt;&lt;br&gt;To activate the scheduled download, set the start and end time of the download in the program settings.</translation>
        </message>
        <message>
            <source>Reset Errors</source>
            <translation>Reset Errors</translation>
        </message>
        <message>
            <source>Downloads Help</source>
            <translation>Download Help</translation>
        </message>
        <message>
            <source>Downloads Empty.</source>
            <translation>&lt;b&gt;No file has been added to the download list.&lt;/b&gt;&lt;br&gt;To add a file to the download list, right-click on it and select Add to Download List.</translation>
        </message>
    </context>
    <context>
        <name>SSettings</name>
        <message>
            <source>Settings</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>Settings Help</source>
            <translation>Settings Help</translation>
        </message>
        <message>
            <source>General Settings</source>
            <translation>General Settings</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>Continue Playback</source>
            <translation>Continue Playback On Video Start</translation>
        </message>
        <message>
            <source>Pause on Focus Lost</source>
            <translation>Pause and Resume on Window Focus</translation>
        </message>
        <message>
            <source>Night Download</source>
            <translation>Night Download</translation>
        </message>
        <message>
            <source>From</source>
            <translation>From</translation>
        </message>
        <message>
            <source>Till</source>
            <translation>Till</translation>
        </message>
        <message>
            <source>Dl Warn.</source>
            <translation>Application must be open during this period.</translation>
        </message>
        <message>
            <source>Network Settings</source>
            <translation>Network Settings</translation>
        </message>
        <message>
            <source>Buffer</source>
            <translation>Buffer</translation>
        </message>
        <message>
            <source>Download Low Complexity File</source>
            <translation>Download Low Complexity File</translation>
        </message>
        <message>
            <source>Video Settings</source>
            <translation>Video Settings</translation>
        </message>
        <message>
            <source>Render Video Using GPU</source>
            <translation>Render Video Using GPU</translation>
        </message>
        <message>
            <source>Quality</source>
            <translation>Quality</translation>
        </message>
        <message>
            <source>High</source>
            <translation>High</translation>
        </message>
        <message>
            <source>Medium</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>Low</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>Audio Settings</source>
            <translation>Audio Settings</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>Output</translation>
        </message>
        <message>
            <source>Sample Type</source>
            <translation>Sample Type</translation>
        </message>
        <message>
            <source>Sample Rate</source>
            <translation>Sample Rate</translation>
        </message>
        <message>
            <source>Mono Audio</source>
            <translation>Mono Audio</translation>
        </message>
        <message>
            <source>Amplify Audio</source>
            <translation>Amplify Audio</translation>
        </message>
        <message>
            <source>Reset Database</source>
            <translation>Reset Application Database</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>Later</translation>
        </message>
        <message>
            <source>Restart</source>
            <translation>Restart</translation>
        </message>
        <message>
            <source>Language Change Restart.</source>
            <translation>Language Change Restart.</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Reset Database?</source>
            <translation>Resetting the program deletes all registered courses, but it wont delete the files. Are you sure to reset the program?</translation>
        </message>
        <message>
            <source>Caption Size</source>
            <translation>Caption Size</translation>
        </message>
        <message>
            <source>Small</source>
            <translation>Small</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Large</source>
            <translation>Large</translation>
        </message>
        <message>
            <source>Interface Size</source>
            <translation>Interface Size</translation>
        </message>
        <message>
            <source>Size Next Start.</source>
            <translation>The new size applies the next time the program starts.</translation>
        </message>
    </context>
    <context>
        <name>WHead</name>
        <message>
            <source>Always on Top</source>
            <translation>Always on Top</translation>
        </message>
        <message>
            <source>Minimize</source>
            <translation>Minimize</translation>
        </message>
        <message>
            <source>Maximize</source>
            <translation>Maximize</translation>
        </message>
        <message>
            <source>Normalize</source>
            <translation>Restore</translation>
        </message>
        <message>
            <source>Full Screen</source>
            <translation>Full Screen</translation>
        </message>
        <message>
            <source>Exit</source>
            <translation>Exit</translation>
        </message>
    </context>
    <context>
        <name>WMain</name>
        <message>
            <source>Toggle Sidebar</source>
            <translation>Toggle Sidebar</translation>
        </message>
        <message>
            <source>Player</source>
            <translation>Player</translation>
        </message>
        <message>
            <source>Captions Off</source>
            <translation>Captions Off</translation>
        </message>
        <message>
            <source>Transcript</source>
            <translation>Transcript</translation>
        </message>
    </context>
    <context>
        <name>WFoot</name>
        <message>
            <source>Play/Pause</source>
            <translation>Play/Pause</translation>
        </message>
        <message>
            <source>Open Sidebar</source>
            <translation>Open Sidebar</translation>
        </message>
        <message>
            <source>Playback Position</source>
            <translation>Playback Position</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>Play</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>Captions</source>
            <translation>Captions</translation>
        </message>
    </context>
    <context>
        <name>WGain</name>
        <message>
            <source>Mute/Unmute</source>
            <translation>Mute/Unmute</translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>Volume</translation>
        </message>
    </context>
    <context>
        <name>WCourse</name>
        <message>
            <source>Support Page</source>
            <translation>Package Support Page</translation>
        </message>
        <message>
            <source>Show Storage Location</source>
            <translation>Show Storage Location</translation>
        </message>
        <message>
            <source>Change Storage Location</source>
            <translation>Change Storage Location</translation>
        </message>
        <message>
            <source>Delete Files</source>
            <translation>Delete Files</translation>
        </message>
        <message>
            <source>Delete Course</source>
            <translation>Delete Course</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Choose New Location</source>
            <translation>Choose New Location</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Delete %1 Files?</source>
            <translation>Are you sure you want to delete %1 files?</translation>
        </message>
        <message>
            <source>Delete %1 Course?</source>
            <translation>Deleting the course will not delete its files. Are you sure you want to delete %1?</translation>
        </message>
        <message>
            <source>%1 of %2 done</source>
            <translation>%1 of %2 done</translation>
        </message>
    </context>
    <context>
        <name>WMedia</name>
        <message>
            <source>Add to Download List</source>
            <translation>Add to Download List</translation>
        </message>
        <message>
            <source>Delete File</source>
            <translation>Delete File</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Delete %1 File?</source>
            <translation>Are you sure you want to delete %1 files?</translation>
        </message>
    </context>
    <context>
        <name>WWelcome</name>
        <message>
            <source>Welcome to Lumora</source>
            <translation>Welcome to Lumora</translation>
        </message>
        <message>
            <source>Library Empty.</source>
            <translation>Your library has no courses yet. Import a course package that your publisher gave you to start learning.</translation>
        </message>
    </context>
    <context>
        <name>Win</name>
        <message>
            <source>Course Missing.</source>
            <translation>This course is no longer in the library.</translation>
        </message>
        <message>
            <source>Course Folder.</source>
            <translation>This course has no usable storage folder. Choose one with Change Storage Location in its menu in the course list.</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Exam Active.</source>
            <translation>The exam is not over.</translation>
        </message>
        <message>
            <source>Rate Computation.</source>
            <translation>Increasing the playback speed proportionally increases the processing load and in devices with a weak processor, it can cause an interruption in the playback.</translation>
        </message>
        <message>
            <source>Understand</source>
            <translation>I understand</translation>
        </message>
    </context>
    <context>
        <name>CourseImport</name>
        <message>
            <source>No course.json in %1.</source>
            <translation>No course.json in %1.</translation>
        </message>
        <message>
            <source>course.json is not a JSON object: %1.</source>
            <translation>course.json is not a JSON object: %1.</translation>
        </message>
        <message>
            <source>The package needs a "lid" and an info "_id" of 24 hexadecimal digits.</source>
            <translation>The package needs a "lid" and an info "_id" of 24 hexadecimal digits.</translation>
        </message>
        <message>
            <source>The package has no "data" array.</source>
            <translation>The package has no "data" array.</translation>
        </message>
        <message>
            <source>Cannot create the folder %1.</source>
            <translation>Cannot create the folder %1.</translation>
        </message>
        <message>
            <source>Cannot copy %1.</source>
            <translation>Cannot copy %1.</translation>
        </message>
        <message>
            <source>The library could not store the course: %1.</source>
            <translation>The library could not store the course: %1.</translation>
        </message>
    </context>
    <context>
        <name>Downloader</name>
        <message>
            <source>Download Error %1 %2.</source>
            <translation>Error %1 while downloading from %2</translation>
        </message>
    </context>
    <context>
        <name>WDownload</name>
        <message>
            <source>Delete</source>
            <translation>Delete Download</translation>
        </message>
        <message>
            <source>File Space.</source>
            <translation>There was not enough disk space to save the file.</translation>
        </message>
        <message>
            <source>File Open %1.</source>
            <translation>Error %1 occurred while opening the file.</translation>
        </message>
        <message>
            <source>Course Closed.</source>
            <translation>Waiting for the course to be opened</translation>
        </message>
        <message>
            <source>File Write %1.</source>
            <translation>Error %1 occurred while writing the file.</translation>
        </message>
        <message>
            <source>File Mismatch.</source>
            <translation>The file on the server does not match this course.</translation>
        </message>
    </context>
    <context>
        <name>MExam</name>
        <message>
            <source>Start Exam</source>
            <translation>Start exam</translation>
        </message>
        <message>
            <source>End Exam</source>
            <translation>End exam</translation>
        </message>
    </context>
    <context>
        <name>ExamLogic</name>
        <message>
            <source>Exam Passed</source>
            <translation>Passed</translation>
        </message>
        <message>
            <source>Exam Prerequisite</source>
            <translation>Prerequisite of the next contents</translation>
        </message>
        <message>
            <source>Exam Mark %1</source>
            <translation>Minimum correct answers: %1%</translation>
        </message>
        <message>
            <source>Exam Time %1</source>
            <translation>Exam time: %1 min</translation>
        </message>
        <message>
            <source>Exam Retake %1</source>
            <translation>Retake after: %1</translation>
        </message>
        <message>
            <source>%1 Minutes</source>
            <translation>%1 min</translation>
        </message>
        <message>
            <source>%1 Hours</source>
            <translation>%1 h</translation>
        </message>
        <message>
            <source>%1 Days</source>
            <translation>%1 d</translation>
        </message>
        <message>
            <source>Exam Retake In %1</source>
            <translation>You can retake the exam in: %1</translation>
        </message>
        <message>
            <source>Exam Server Error.</source>
            <translation>Could not connect to the server.</translation>
        </message>
        <message>
            <source>Exam Time Up.</source>
            <translation>The exam time is over.</translation>
        </message>
        <message>
            <source>Exam Mark Reached %1 %2</source>
            <translation>%1 of %2 questions answered correctly; the minimum mark was reached.</translation>
        </message>
        <message>
            <source>Exam Mark Missed %1 %2</source>
            <translation>%1 of %2 questions answered correctly; the minimum mark was not reached.</translation>
        </message>
    </context>
    <context>
        <name>WContent</name>
        <message>
            <source>Not started</source>
            <translation>Not started</translation>
        </message>
        <message>
            <source>%1% watched</source>
            <translation>%1% watched</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>Done</translation>
        </message>
        <message>
            <source>Content %1 %2</source>
            <translation>%1. %2</translation>
        </message>
        <message>
            <source>Content %1 %2 %3</source>
            <translation>%1. %2, %3</translation>
        </message>
    </context>
    <context>
        <name>SCourse</name>
        <message>
            <source>Continue</source>
            <translation>Continue</translation>
        </message>
    </context>
    <context>
        <name>WRate</name>
        <message>
            <source>Speed</source>
            <translation>Speed</translation>
        </message>
    </context>
    <context>
        <name>STranscript</name>
        <message>
            <source>Transcript</source>
            <translation>Transcript</translation>
        </message>
        <message>
            <source>Back to Course</source>
            <translation>Back to Course</translation>
        </message>
        <message>
            <source>Search Transcript</source>
            <translation>Search Transcript</translation>
        </message>
    </context>
    <context>
        <name>Stage</name>
        <message>
            <source>No Transcript.</source>
            <translation>This item has no transcript.</translation>
        </message>
    </context>
    <context>
        <name>WCueHit</name>
        <message>
            <source>Said in %1 at %2: %3</source>
            <translation>Said in %1 at %2: %3</translation>
        </message>
    </context>
</TS>
