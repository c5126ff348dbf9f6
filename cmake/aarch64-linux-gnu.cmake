# Debian's cross toolchain for arm64 (crossbuild-essential-arm64) over the
# multiarch :arm64 libraries; ctest runs the tests under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")
# The tests run on the multiarch loader and libraries (libc6:arm64,
# libstdc++6:arm64), never on the cross toolchain's copies under
# /usr/aarch64-linux-gnu: a loader and a libc of two builds hang at start.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
