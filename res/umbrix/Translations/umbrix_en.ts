<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>CMainWindow</name>
    <message>
        <source>fennic</source>
        <translation>fennic</translation>
    </message>
    <message>
        <source>No picture is open.</source>
        <translation>No picture is open.</translation>
    </message>
</context>
<context>
    <name>CStartupLayout</name>
    <message>
        <source>Welcome</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>Open a photo to paint its colours back.</source>
        <translation>Open a photo to paint its colours back.</translation>
    </message>
    <message>
        <source>Open a photo ...</source>
        <translation>Open a photo ...</translation>
    </message>
    <message>
        <source>Continue without a photo</source>
        <translation>Continue without a photo</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.gif)</source>
        <translation>Images (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.gif)</translation>
    </message>
</context>
<context>
    <name>Kelm::CKelmClient</name>
    <message>
        <source>Error in loading project file!</source>
        <translation>Error in loading project file!</translation>
    </message>
</context>
</TS>