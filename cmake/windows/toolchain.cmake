# The Windows build of the whole program: cmake/mingw-w64.cmake plus the Qt and the libraries
# built by tools/windows-deps.sh (TERRAGEST_WINDOWS_QT, TERRAGEST_WINDOWS_LIBS), with Debian's Qt
# tools (moc, rcc, uic, lrelease) from the host. Programs and suites run under wine through
# wine-run.sh.
include(${CMAKE_CURRENT_LIST_DIR}/../mingw-w64.cmake)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TERRAGEST_WINDOWS_QT TERRAGEST_WINDOWS_LIBS)
if(NOT TERRAGEST_WINDOWS_QT OR NOT TERRAGEST_WINDOWS_LIBS)
    message(FATAL_ERROR "TERRAGEST_WINDOWS_QT and TERRAGEST_WINDOWS_LIBS name the folders of "
        "tools/windows-deps.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TERRAGEST_WINDOWS_QT} ${TERRAGEST_WINDOWS_LIBS})
list(APPEND CMAKE_PREFIX_PATH ${TERRAGEST_WINDOWS_QT} ${TERRAGEST_WINDOWS_LIBS})
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} ${TERRAGEST_WINDOWS_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
