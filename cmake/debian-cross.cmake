# Builds war for another Debian architecture with Debian's cross compilers,
# its tests run under qemu-user; WAR_DEBIAN_ARCH names the architecture as
# dpkg does (i386, armhf, arm64, s390x, ppc64el):
#   cmake -S . -B build/i386 --toolchain cmake/debian-cross.cmake -DWAR_DEBIAN_ARCH=i386
# The packages: g++-TRIPLET, qemu-user, and the architecture's libc6,
# libstdc++6 and libgtest-dev through multiarch (scripts/install-test-tools
# cross installs them for i386, s390x and arm64).
set(WAR_DEBIAN_ARCH "" CACHE STRING "The Debian architecture to build for")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WAR_DEBIAN_ARCH WAR_TEST_NATIVELY)  # try_compile reads this file too
# Each: the compilers' triplet, qemu's name for the processor, and the
# multiarch folder of its libraries.
set(war_cross_i386 i686-linux-gnu i386 i386-linux-gnu)
set(war_cross_armhf arm-linux-gnueabihf arm arm-linux-gnueabihf)
set(war_cross_arm64 aarch64-linux-gnu aarch64 aarch64-linux-gnu)
set(war_cross_s390x s390x-linux-gnu s390x s390x-linux-gnu)
set(war_cross_ppc64el powerpc64le-linux-gnu ppc64le powerpc64le-linux-gnu)
if(NOT DEFINED war_cross_${WAR_DEBIAN_ARCH})
  message(FATAL_ERROR "WAR_DEBIAN_ARCH is '${WAR_DEBIAN_ARCH}'; it must be one of i386, armhf, arm64, s390x, ppc64el")
endif()
list(GET war_cross_${WAR_DEBIAN_ARCH} 0 war_triplet)
list(GET war_cross_${WAR_DEBIAN_ARCH} 1 war_qemu)
list(GET war_cross_${WAR_DEBIAN_ARCH} 2 war_multiarch)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${war_qemu})
set(CMAKE_CXX_COMPILER ${war_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${war_multiarch})
# The target's GoogleTest, C and C++ libraries come through multiarch, where
# qemu finds them as the target would. WAR_TEST_NATIVELY runs the tests
# without it, where this machine runs the target's programs itself.
if(NOT WAR_TEST_NATIVELY)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${war_qemu})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
