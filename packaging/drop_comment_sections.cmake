# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files before it packs them: the programs lose the compilers'
# .comment notes, as Debian's strip does it (CPack's own strip keeps them), before the debug
# information goes to the dbgsym package.
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${OBJCOPY} --remove-section=.comment "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy cannot drop the .comment section of ${file}")
    endif()
  endif()
endforeach()
