# whisper.cpp and its Parakeet engine as shared libraries, with ggml's CPU
# backend as one loadable module per instruction-set level: an installed
# package wins; otherwise the build that scripts/prepare-whisper.sh leaves in
# .cache/whisper/install.
include(GNUInstallDirs)
# Library paths cached from an earlier (static) build of .cache/whisper are found again.
foreach(var whisper_LIBRARY parakeet_LIBRARY GGML_LIBRARY GGML_BASE_LIBRARY GGML_CPU_LIBRARY)
  if(DEFINED CACHE{${var}} AND NOT EXISTS "$CACHE{${var}}")
    unset(${var} CACHE)
  endif()
endforeach()
find_package(whisper CONFIG QUIET)
if(NOT whisper_FOUND)
  set(SCRIVO_WHISPER_PREFIX "${PROJECT_SOURCE_DIR}/.cache/whisper/install" CACHE PATH "Local whisper.cpp build")
  list(PREPEND CMAKE_PREFIX_PATH "${SCRIVO_WHISPER_PREFIX}")
  find_package(whisper CONFIG REQUIRED PATHS "${SCRIVO_WHISPER_PREFIX}" NO_DEFAULT_PATH)
endif()
find_package(parakeet CONFIG REQUIRED HINTS "${WHISPER_LIB_DIR}/cmake/parakeet")
message(STATUS "whisper.cpp ${WHISPER_VERSION} from ${WHISPER_LIB_DIR}")
find_package(Threads REQUIRED)

# The libraries and modules live in Scrivo's private folder; the executable
# finds the libraries through its RUNPATH and the modules from its own path
# (speech/CpuBackend), in the build tree as once installed.
set(SCRIVO_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/scrivo")
file(GLOB SCRIVO_CPU_MODULES "${WHISPER_LIB_DIR}/../bin/libggml-cpu-*.so")
if(NOT SCRIVO_CPU_MODULES)
  message(FATAL_ERROR "No ggml CPU modules (libggml-cpu-*.so) next to ${WHISPER_LIB_DIR}: run scripts/prepare-whisper.sh")
endif()
# ggml's Vulkan backend (scripts/prepare-whisper.sh --vulkan): compiling its
# shaders costs about 15 min of processor time, so only packages ask for it;
# a build that finds the module from an earlier run ships it too.
option(SCRIVO_VULKAN "Ship ggml's Vulkan backend module (GPUs)" OFF)
file(GLOB SCRIVO_GPU_MODULES "${WHISPER_LIB_DIR}/../bin/libggml-vulkan.so")
if(SCRIVO_VULKAN AND NOT SCRIVO_GPU_MODULES)
  message(FATAL_ERROR "SCRIVO_VULKAN needs libggml-vulkan.so next to ${WHISPER_LIB_DIR}: run scripts/prepare-whisper.sh --vulkan")
endif()
set(SCRIVO_BACKEND_MODULES ${SCRIVO_CPU_MODULES} ${SCRIVO_GPU_MODULES})
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/${SCRIVO_PRIVATE_LIBDIR}")
file(COPY ${SCRIVO_BACKEND_MODULES} DESTINATION "${CMAKE_BINARY_DIR}/${SCRIVO_PRIVATE_LIBDIR}")
