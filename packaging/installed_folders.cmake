# SPDX-License-Identifier: GPL-3.0-or-later
# Run last by cmake --install, and so by cpack as it stages the packages. The folders that an
# install makes are made by mkdir, which takes the umask of whoever installs: under umask 077
# every one of them would be 0700 whatever CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says.
# Here each folder on the way to an installed file is made everyone's to enter and read, up to
# DESTDIR, or else up to the prefix; that one too when the install made it.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)
file(REAL_PATH "${mapedit_install_top}" top)
set(folders)
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  # The manifest names the files as the prefix has them, without DESTDIR.
  get_filename_component(folder "$ENV{DESTDIR}${installed}" DIRECTORY)
  cmake_path(IS_PREFIX top "${folder}" NORMALIZE inside)
  while(inside AND NOT folder IN_LIST folders)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
    cmake_path(IS_PREFIX top "${folder}" NORMALIZE inside)
  endwhile()
endforeach()
if(mapedit_install_top_existed)
  list(REMOVE_ITEM folders "${top}")
endif()
foreach(folder IN LISTS folders)
  # Only those that others cannot enter: a folder such as /usr/local/share, 2775 and its
  # group's to write, is kept as it is.
  execute_process(COMMAND stat -c %a "${folder}" OUTPUT_VARIABLE mode
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT mode MATCHES "[57][57]$")
    file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
cmake_policy(POP)
