# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the packages it made: the debug symbols package is made again from its own
# files, as Debian makes one. CPack's lists its files in md5sums by the build's absolute paths,
# keeps the programs' execute bits on the debug files, has no documents and names no source
# package; here md5sums holds the package's own paths, the debug files are plain data, and its
# documents are mapedit's, which is its source package as Debian's dbgsym packages name it.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${package}" "${tree}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${package}")
  endif()

  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT debug_files)
  set(sums "")
  foreach(name IN LISTS debug_files)
    file(CHMOD "${tree}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${tree}/${name}" sum)
    string(APPEND sums "${sum}  ${name}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "(^|\n)Source:")
    string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Source: mapedit\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK mapedit "${tree}/usr/share/doc/mapedit-dbgsym" SYMBOLIC)

  # dpkg-deb sorts the files, owns them to root and dates them by SOURCE_DATE_EPOCH.
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build "${tree}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb cannot make ${package} again")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
