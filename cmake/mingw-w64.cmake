# Cross-building the command-line programs for 64-bit Windows with Debian's
# MinGW-w64 (POSIX threads). The programs are linked statically: no DLL to
# ship beside them. wine runs what the build runs (test discovery, ctest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The stack of the main thread as on Linux (8 MiB), which the bounds of the
# assembler's nesting (macros, includes, expressions) are set for.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,8388608")
find_program(KORVASM_WINE wine)
if(KORVASM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVASM_WINE})
endif()

# The header-only libraries of the build machine that serve Windows as they
# are (the JSON library), seen through a root of their own: its include
# folder holds them alone, never the build machine's C library headers.
set(KORVASM_RACINE_HOTE ${CMAKE_BINARY_DIR}/racine-hote)
foreach(chemin include/nlohmann share/cmake/nlohmann_json)
  if(EXISTS /usr/${chemin} AND NOT EXISTS ${KORVASM_RACINE_HOTE}/usr/${chemin})
    get_filename_component(parent ${KORVASM_RACINE_HOTE}/usr/${chemin} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK /usr/${chemin} ${KORVASM_RACINE_HOTE}/usr/${chemin} SYMBOLIC)
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${KORVASM_RACINE_HOTE})
