# Qt 6, OpenCV (core, imgproc, photo), FreeImage and Little CMS 2, all from Debian's packages.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Xml Test LinguistTools)

# Debian's split OpenCV packages ship no CMake or pkg-config files for core, imgproc and photo alone.
# photo: exposure merging and alignment, tone mapping, non-local-means denoising.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
find_library(OPENCV_PHOTO_LIBRARY opencv_photo REQUIRED)
add_library(fennic_opencv INTERFACE)
target_include_directories(fennic_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(fennic_opencv INTERFACE ${OPENCV_PHOTO_LIBRARY} ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
add_library(Fennic::OpenCV ALIAS fennic_opencv)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(fennic_freeimage INTERFACE)
target_include_directories(fennic_freeimage SYSTEM INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(fennic_freeimage INTERFACE ${FREEIMAGE_LIBRARY})
add_library(Fennic::FreeImage ALIAS fennic_freeimage)

find_package(PkgConfig REQUIRED)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
add_library(Fennic::Lcms2 ALIAS PkgConfig::LCMS2)

# The codecs the importer calls itself (the JPEG, PNG, TIFF and camera raw readers).
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(TIFF4 REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(LIBRAW REQUIRED IMPORTED_TARGET libraw)
add_library(Fennic::Jpeg ALIAS JPEG::JPEG)
add_library(Fennic::Png ALIAS PNG::PNG)
add_library(Fennic::Tiff ALIAS PkgConfig::TIFF4)
add_library(Fennic::LibRaw ALIAS PkgConfig::LIBRAW)
