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
    </context>
</TS>
