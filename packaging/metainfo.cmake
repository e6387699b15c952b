# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metainfo of the desktop entry: its file types as the MIME file names them, and a
# release for every changelog entry, newest first, dated by the entry and listing its items.
# Included by packaging/CMakeLists.txt; sets metainfo_file, or leaves it empty when
# dpkg-parsechangelog is not there to read the changelog.
set(metainfo_file "")
if(NOT DPKG_PARSECHANGELOG)
  message(WARNING "dpkg-parsechangelog not found: no AppStream metainfo is made")
  return()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS mapedit-mime.xml
                                                               ${metainfo_id}.metainfo.xml.in)

file(READ mapedit-mime.xml mime)
string(REGEX MATCHALL "<mime-type type=\"[^\"]+\"" types "${mime}")
set(mime_types "")
foreach(type IN LISTS types)
  string(REGEX REPLACE "^<mime-type type=\"([^\"]+)\"$" "\\1" type "${type}")
  string(APPEND mime_types "    <mediatype>${type}</mediatype>\n")
endforeach()
string(STRIP "${mime_types}" mime_types)
set(mime_types "    ${mime_types}")

execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${CMAKE_CURRENT_SOURCE_DIR}/changelog
                        --format rfc822 --all
                OUTPUT_VARIABLE entries RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-parsechangelog cannot read packaging/changelog")
endif()
# The text as XML, split into lines: its own semicolons are kept out of the list's way.
string(REPLACE "&" "&amp;" entries "${entries}")
string(REPLACE "<" "&lt;" entries "${entries}")
string(REPLACE ">" "&gt;" entries "${entries}")
string(REPLACE ";" "@semicolon@" entries "${entries}")
string(REPLACE "\n" ";" lines "${entries}\n")

set(releases "")
set(version "")
set(items "")
set(item "")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
foreach(line IN LISTS lines)
  if(line MATCHES "^Version: (.+)$")
    set(version "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Timestamp: ([0-9]+)$")
    # string(TIMESTAMP) tells the time SOURCE_DATE_EPOCH says, when it is set.
    set(ENV{SOURCE_DATE_EPOCH} "${CMAKE_MATCH_1}")
    string(TIMESTAMP date "%Y-%m-%d" UTC)
  elseif(line MATCHES "^   \\* (.*)$")
    if(item)
      string(APPEND items "          <li>${item}</li>\n")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^     +(.*)$" AND item)
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line STREQUAL "" AND version)
    if(item)
      string(APPEND items "          <li>${item}</li>\n")
    endif()
    string(APPEND releases "    <release version=\"${version}\" date=\"${date}\">\n"
           "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n"
           "    </release>\n")
    set(version "")
    set(items "")
    set(item "")
  endif()
endforeach()
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
string(REGEX REPLACE "\n$" "" releases "${releases}")
string(REPLACE "@semicolon@" ";" releases "${releases}")

set(metainfo_file ${CMAKE_CURRENT_BINARY_DIR}/${metainfo_id}.metainfo.xml)
configure_file(${metainfo_id}.metainfo.xml.in ${metainfo_file} @ONLY)
