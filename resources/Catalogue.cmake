# Reads catalogue.txt, the one list of built-in sounds and pictures. The resources build ships
# the files it names; services/ writes the catalogue's accessors from it.
include_guard(GLOBAL)

# Sets sounds_var and pictures_var to the item names in list order.
function(bopplet_read_catalogue sounds_var pictures_var)
    set(list_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/catalogue.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(STRINGS ${list_file} lines)
    set(sound)
    set(picture)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        # A name becomes a C++ name and a file name, so it is a plain identifier.
        if(NOT line MATCHES "^(sound|picture)[ \t]+([A-Za-z][A-Za-z0-9]*)$")
            message(FATAL_ERROR "${list_file}: cannot read the line '${line}'")
        endif()
        if(CMAKE_MATCH_2 IN_LIST sound OR CMAKE_MATCH_2 IN_LIST picture)
            message(FATAL_ERROR "${list_file}: '${CMAKE_MATCH_2}' is listed twice")
        endif()
        list(APPEND ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endforeach()
    set(${sounds_var} ${sound} PARENT_SCOPE)
    set(${pictures_var} ${picture} PARENT_SCOPE)
endfunction()

# Writes the header that declares one accessor per item and the lists of all of them; it is
# rewritten only when the list changes.
function(bopplet_write_catalogue_header output)
    bopplet_read_catalogue(sounds pictures)
    set(declarations)
    set(sound_entries)
    set(picture_entries)
    foreach(name IN LISTS sounds)
        string(APPEND declarations "inline constexpr SoundItem ${name}{\"${name}\"};\n")
        string(APPEND sound_entries "    ${name},\n")
    endforeach()
    foreach(name IN LISTS pictures)
        string(APPEND declarations "inline constexpr PictureItem ${name}{\"${name}\"};\n")
        string(APPEND picture_entries "    ${name},\n")
    endforeach()
    list(LENGTH sounds sound_count)
    list(LENGTH pictures picture_count)
    file(CONFIGURE OUTPUT ${output} @ONLY CONTENT [=[
// Written by the build from resources/catalogue.txt: change that list, not this file.
#pragma once

#include "services/Catalogue.h"

#include <array>

namespace catalogue {

@declarations@
inline constexpr std::array<SoundItem, @sound_count@> allSounds = {
@sound_entries@};

inline constexpr std::array<PictureItem, @picture_count@> allPictures = {
@picture_entries@};

} // namespace catalogue
]=])
endfunction()
