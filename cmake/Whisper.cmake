# whisper.cpp: an installed package wins; otherwise the static build that
# scripts/prepare-whisper.sh leaves in .cache/whisper/install.
find_package(whisper CONFIG QUIET)
if(NOT whisper_FOUND)
  set(SCRIVO_WHISPER_PREFIX "${PROJECT_SOURCE_DIR}/.cache/whisper/install" CACHE PATH "Local whisper.cpp build")
  list(PREPEND CMAKE_PREFIX_PATH "${SCRIVO_WHISPER_PREFIX}")
  find_package(whisper CONFIG REQUIRED PATHS "${SCRIVO_WHISPER_PREFIX}" NO_DEFAULT_PATH)
endif()
message(STATUS "whisper.cpp ${WHISPER_VERSION} from ${WHISPER_LIB_DIR}")
find_package(Threads REQUIRED)
