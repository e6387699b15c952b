# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the packages it made: each is made again by dpkg-deb from its own files, as
# Debian makes its packages. CPack gives the folders and the ar members of a package the
# builder's umask (0700 and 0600 under umask 077), and in the debug symbols package lists its
# files in md5sums by the build's absolute paths, keeps the programs' execute bits on the debug
# files, has no documents and names no source package. Here every folder is 0755 and every file
# 0644, or 0755 where it runs; md5sums holds the package's own paths; the debug files are plain
# data, and the dbgsym package's documents are mapedit's, which is its source package as
# Debian's dbgsym packages name it.
find_program(DPKG_DEB dpkg-deb REQUIRED)
set(folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.d?deb$")
    continue()
  endif()
  set(debug_symbols FALSE)
  if(package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    set(debug_symbols TRUE)
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${package}" "${tree}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${package}")
  endif()

  if(debug_symbols)
    file(READ "${tree}/DEBIAN/control" control)
    if(NOT control MATCHES "(^|\n)Source:")
      string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Source: mapedit\n" control
                           "${control}")
      file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK mapedit "${tree}/usr/share/doc/mapedit-dbgsym" SYMBOLIC)
  endif()

  file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  file(CHMOD "${tree}" PERMISSIONS ${folder_mode})
  foreach(name IN LISTS folders)
    if(IS_DIRECTORY "${tree}/${name}" AND NOT IS_SYMLINK "${tree}/${name}")
      file(CHMOD "${tree}/${name}" PERMISSIONS ${folder_mode})
    endif()
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
  list(SORT files)
  set(sums "")
  foreach(name IN LISTS files)
    if(IS_SYMLINK "${tree}/${name}")
      continue()
    endif()
    # A program stays one; anything else, and every debug file, is data.
    set(mode ${file_mode})
    if(NOT debug_symbols AND name MATCHES "^usr/bin/")
      set(mode ${folder_mode})
    endif()
    file(CHMOD "${tree}/${name}" PERMISSIONS ${mode})
    if(name MATCHES "^usr/")
      file(MD5 "${tree}/${name}" sum)
      string(APPEND sums "${sum}  ${name}\n")
    endif()
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")

  # dpkg-deb sorts the files, owns them to root, dates them by SOURCE_DATE_EPOCH and gives its
  # ar members mode 0644.
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build "${tree}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb cannot make ${package} again")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
