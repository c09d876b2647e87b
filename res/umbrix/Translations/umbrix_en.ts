<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AboutApplication</name>
    <message>
        <source>Gravelin</source>
        <translation>Gravelin</translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Version 1.0</translation>
    </message>
    <message>
        <source>Paint the colour back into your photos.</source>
        <translation>Paint the colour back into your photos.</translation>
    </message>
</context>
<context>
    <name>AdjustmentWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CAboutApplicationDlg</name>
    <message>
        <source>v%1.%2.%3</source>
        <translation>v%1.%2.%3</translation>
    </message>
</context>
<context>
    <name>CColorBlotraViewWidget</name>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>Tessaly</source>
        <translation>Tessaly</translation>
    </message>
    <message>
        <source> v%1.%2.%3</source>
        <translation> v%1.%2.%3</translation>
    </message>
    <message>
        <source>About Gravelin</source>
        <translation>About Gravelin</translation>
    </message>
    <message>
        <source>Open a File</source>
        <translation>Open a File</translation>
    </message>
    <message>
        <source>Open a Folder</source>
        <translation>Open a Folder</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Rotate (Clockwise)</source>
        <translation>Rotate (Clockwise)</translation>
    </message>
    <message>
        <source>Rotate (Counter-Clockwise)</source>
        <translation>Rotate (Counter-Clockwise)</translation>
    </message>
    <message>
        <source>Switch between original and processed images</source>
        <translation>Switch between original and processed images</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Previous Image</source>
        <translation>Previous Image</translation>
    </message>
    <message>
        <source>Next Image</source>
        <translation>Next Image</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>Visit Quorvex's Homepage</source>
        <translation>Visit Quorvex's Homepage</translation>
    </message>
    <message>
        <source>Fit to Window Size</source>
        <translation>Fit to Window Size</translation>
    </message>
    <message>
        <source>Original Size</source>
        <translation>Original Size</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>Add Net Image</source>
        <translation>Add Net Image</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>User Manual</translation>
    </message>
    <message>
        <source>Previous image</source>
        <translation>Previous image</translation>
    </message>
    <message>
        <source>Next image</source>
        <translation>Next image</translation>
    </message>
    <message>
        <source>1:1</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>MaxSize</source>
        <translation>MaxSize</translation>
    </message>
    <message>
        <source>Show or Hide thumbnails</source>
        <translation>Show or Hide thumbnails</translation>
    </message>
    <message>
        <source>Flickr</source>
        <translation>Flickr</translation>
    </message>
    <message>
        <source>Facebook</source>
        <translation>Facebook</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Reset All</translation>
    </message>
    <message>
        <source>Clear HDR All</source>
        <translation>Clear HDR All</translation>
    </message>
    <message>
        <source>Show FullScreen</source>
        <translation>Show FullScreen</translation>
    </message>
    <message>
        <source>Compare SrcImage</source>
        <translation>Compare SrcImage</translation>
    </message>
    <message>
        <source>StatusBar</source>
        <translation>StatusBar</translation>
    </message>
    <message>
        <source>Shutting down, please wait ...</source>
        <translation>Shutting down, please wait ...</translation>
    </message>
    <message>
        <source>Image is being processed, please wait ...</source>
        <translation>Image is being processed, please wait ...</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>Replace %1?</source>
        <translation>Replace %1?</translation>
    </message>
    <message>
        <source>Failed to save the image</source>
        <translation>Failed to save the image</translation>
    </message>
    <message>
        <source>Image is saved successfully!</source>
        <translation>Image is saved successfully!</translation>
    </message>
    <message>
        <source>One image is currently being edited, do you want to save the image and create another one</source>
        <translation>One image is currently being edited, do you want to save the image and create another one</translation>
    </message>
    <message>
        <source>Do you want to save the image?</source>
        <translation>Do you want to save the image?</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Image cannot be loaded</source>
        <translation>Image cannot be loaded</translation>
    </message>
    <message>
        <source>Same picture exists</source>
        <translation>Same picture exists</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc *.hdr *.exr *.fff);; JPEG files (*.jpg *.jpeg *.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs (*.kdc);; Hasselblad RAWs (*.fff);; Imacon RAWs (*.fff);; HDR File (*.hdr *.exr)</source>
        <translation>Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc *.hdr *.exr *.fff);; JPEG files (*.jpg *.jpeg *.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs (*.kdc);; Hasselblad RAWs (*.fff);; Imacon RAWs (*.fff);; HDR File (*.hdr *.exr)</translation>
    </message>
    <message>
        <source>JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged Image File Format (*.tif)</source>
        <translation>JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged Image File Format (*.tif)</translation>
    </message>
    <message>
        <source>JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged Image File Format (*.tif);;Tiff File 16-bit (*.tif);;HDR File (*.hdr)</source>
        <translation>JPEG File (*.jpg);;Windows Bitmap File (*.bmp);;Portable Network Graphics File (*.png);;Tagged Image File Format (*.tif);;Tiff File 16-bit (*.tif);;HDR File (*.hdr)</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
</context>
<context>
    <name>CStartupLayout</name>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc);; JPEG files (*.jpg *.jpeg *.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs(*.kdc)</source>
        <translation>Images (*.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff *.png  *.crw *.cr2 *.nef *.nrw *.arw *.srf *.sr2 *.pef *.orf *.rw2 *.raw *.raf *.dng *.mef *.rwl *.kdc);; JPEG files (*.jpg *.jpeg *.jpe);; Windows Bitmap files (*.bmp);; Compuserv GIFs (*.gif);; Tagged Image File Format (*.tif *.tiff);; Portable Network Graphics files (*.png);; Canon RAWs (*.crw, *.cr2);; Nikon RAWs (*.nef);; Sony RAWs (*.arw *.srf *.sr2);; Pentax RAWs (*.pef);; Olympus RAWs (*.orf);; Panasonic RAWs (*.rw2 *.raw);; Fuji RAWs (*.raf);; Digital Negative (*.dng);; Mamiya RAWs (*.mef);; Leica RAWs (*.rwl);; Kodak RAWs(*.kdc)</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
</context>
<context>
    <name>ColorBlotra</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>70</source>
        <translation>70</translation>
    </message>
    <message>
        <source>255</source>
        <translation>255</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
</context>
<context>
    <name>ColorBlotraViewWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Processing ...</source>
        <translation>Processing ...</translation>
    </message>
</context>
<context>
    <name>FastAdjustWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>InfomationDialog</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>IsSave</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Your changes will be lost if you don't save them.</source>
        <translation>Your changes will be lost if you don't save them.</translation>
    </message>
</context>
<context>
    <name>Kelm::CApetureSaveThread</name>
    <message>
        <source>The image could not be composed: %1</source>
        <translation>The image could not be composed: %1</translation>
    </message>
    <message>
        <source>There is not enough memory to save the image at its full size.</source>
        <translation>There is not enough memory to save the image at its full size.</translation>
    </message>
    <message>
        <source>There is no painted mask to save the image with.</source>
        <translation>There is no painted mask to save the image with.</translation>
    </message>
    <message>
        <source>The rotation of %1 degrees is not a quarter turn.</source>
        <translation>The rotation of %1 degrees is not a quarter turn.</translation>
    </message>
    <message>
        <source>"%1" is missing from the layer pipeline.</source>
        <translation>"%1" is missing from the layer pipeline.</translation>
    </message>
    <message>
        <source>The colour layer could not be rendered (code %1).</source>
        <translation>The colour layer could not be rendered (code %1).</translation>
    </message>
    <message>
        <source>The grey layer could not be rendered (code %1).</source>
        <translation>The grey layer could not be rendered (code %1).</translation>
    </message>
    <message>
        <source>The colour layer could not be rendered at the picture's full size.</source>
        <translation>The colour layer could not be rendered at the picture's full size.</translation>
    </message>
    <message>
        <source>The grey layer could not be rendered at the picture's full size.</source>
        <translation>The grey layer could not be rendered at the picture's full size.</translation>
    </message>
</context>
<context>
    <name>Kelm::CEngineWorker</name>
    <message>
        <source>Error in loading project file!</source>
        <translation>Error in loading project file!</translation>
    </message>
</context>
<context>
    <name>Kelm::CKelmClient</name>
    <message>
        <source>Error in loading project file!</source>
        <translation>Error in loading project file!</translation>
    </message>
</context>
<context>
    <name>Kelm::CShiftSaveThread</name>
    <message>
        <source>There is not enough memory to save the image "%1" at its full size.</source>
        <translation>There is not enough memory to save the image "%1" at its full size.</translation>
    </message>
    <message>
        <source>"%1" is missing from the save pipeline.</source>
        <translation>"%1" is missing from the save pipeline.</translation>
    </message>
    <message>
        <source>The image "%1" could not be read again.</source>
        <translation>The image "%1" could not be read again.</translation>
    </message>
</context>
<context>
    <name>Kelm::ImageWriter</name>
    <message>
        <source>The file "%1" could not be written: %2.</source>
        <translation>The file "%1" could not be written: %2.</translation>
    </message>
    <message>
        <source>There is not enough memory to write the image "%1".</source>
        <translation>There is not enough memory to write the image "%1".</translation>
    </message>
    <message>
        <source>the picture could not be encoded as %1</source>
        <translation>the picture could not be encoded as %1</translation>
    </message>
    <message>
        <source>"%1" names no file type the image can be saved as: use .jpg, .bmp, .png or .tif.</source>
        <translation>"%1" names no file type the image can be saved as: use .jpg, .bmp, .png or .tif.</translation>
    </message>
    <message>
        <source>The folder "%1" does not exist.</source>
        <translation>The folder "%1" does not exist.</translation>
    </message>
    <message>
        <source>"%1" is a folder, not a file name.</source>
        <translation>"%1" is a folder, not a file name.</translation>
    </message>
    <message>
        <source>The file "%1" is read-only and was not replaced.</source>
        <translation>The file "%1" is read-only and was not replaced.</translation>
    </message>
    <message>
        <source>There is no picture to write to "%1".</source>
        <translation>There is no picture to write to "%1".</translation>
    </message>
</context>
<context>
    <name>KelmServers</name>
    <message>
        <source>suggestion</source>
        <translation>suggestion</translation>
    </message>
    <message>
        <source>KelmServer start failed!!</source>
        <translation>KelmServer start failed!!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>低</source>
        <translation>低</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>高</source>
        <translation>高</translation>
    </message>
    <message>
        <source>预览图</source>
        <translation>预览图</translation>
    </message>
    <message>
        <source>全图</source>
        <translation>全图</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>AdobeRGB</source>
        <translation>AdobeRGB</translation>
    </message>
    <message>
        <source>ProPhoto</source>
        <translation>ProPhoto</translation>
    </message>
    <message>
        <source>Perceptual</source>
        <translation>Perceptual</translation>
    </message>
    <message>
        <source>Relative Colorimetric</source>
        <translation>Relative Colorimetric</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Absolute Colorimetric</source>
        <translation>Absolute Colorimetric</translation>
    </message>
</context>
<context>
    <name>StartupLayout</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>WaitOverlay</name>
    <message>
        <source>Save and Rendering ...</source>
        <translation>Save and Rendering ...</translation>
    </message>
    <message>
        <source>Loading image ...</source>
        <translation>Loading image ...</translation>
    </message>
    <message>
        <source>Tone Mapping ...</source>
        <translation>Tone Mapping ...</translation>
    </message>
    <message>
        <source>Noise reducing ...</source>
        <translation>Noise reducing ...</translation>
    </message>
    <message>
        <source>Enhancing image ...</source>
        <translation>Enhancing image ...</translation>
    </message>
    <message>
        <source>Saving image ...</source>
        <translation>Saving image ...</translation>
    </message>
    <message>
        <source>Please wait ...</source>
        <translation>Please wait ...</translation>
    </message>
    <message>
        <source>Align image ...</source>
        <translation>Align image ...</translation>
    </message>
    <message>
        <source>Processing ...</source>
        <translation>Processing ...</translation>
    </message>
</context>
</TS>