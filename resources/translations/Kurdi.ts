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
    </context>
</TS>
