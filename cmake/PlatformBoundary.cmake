# cmake -DYB_SOURCE_ROOT=<tree> -P PlatformBoundary.cmake
#
# Keeps SDL, X11, PulseAudio and sd-bus inside platform/. Fails, naming every file
# and line at fault, when
# - a C or C++ file of shell/, playback/, effects/, assets/, tests/ or bench/
#   includes an SDL, SDL_ttf, X11, PulseAudio or sd-bus header, or climbs
#   into platform/ by a relative path ("../platform/...");
# - a public platform header (one under platform/<part>/include/) does the
#   same, or names an SDL, SDL_ttf, X11, PulseAudio or sd-bus type or call
#   outside a comment.
# The platform's sources and private headers may include anything. That
# nothing outside names a private header the include paths say: none leads
# there (tests/platform/PrivateHeaders.cmake).
cmake_minimum_required(VERSION 3.25)

if(NOT YB_SOURCE_ROOT)
    message(FATAL_ERROR "PlatformBoundary.cmake: set YB_SOURCE_ROOT to the source tree")
endif()

# Harness files that act as a user's X client beside the program under test,
# which is what they measure; they reach the window through the X server,
# never through the platform.
set(allowed
    # fakes the mouse clicks (XTest) and pings the window as a second client
    bench/soak/XInput.cpp
    # sends requests like the disk's from a client of its own, to weigh the server
    bench/xfloor/XFloor.cpp
    # reads the screen's pixels for the desktop tests, as a person looks
    tests/support/ScreenGrab.cpp
    # sends requests about a gone window from a connection beside the program's
    tests/support/GoneWindow.cpp
    # shows a window of the test's own and asks who owns a selection
    tests/support/TestWindow.cpp
    # taps as a touchpad does, press and release in one flush (XTest)
    tests/support/Touchpad.cpp
    # stands in for a window manager that leaves the first map request waiting
    tests/support/LateWindowManager.cpp
)

set(include "#[ \t]*include[ \t]*[<\"]")
# The headers only platform/ may include, as written after #include.
set(native "${include}(SDL[A-Za-z0-9_]*\\.h|SDL2/|X11/|pulse/|systemd/)")
# A relative path is the one way around the include paths: into platform/
# from outside, or out of a public header's folder.
set(climb "${include}([^>\"\n]*/)?\\.\\./([^>\"\n]*/)?platform/")
set(up "${include}([^>\"\n]*/)?\\.\\./")
# Names of those libraries' types and calls: SDL_Surface, TTF_Font, Uint32,
# pa_stream, PA_STREAM_READY, sd_bus, Display, XEvent... X's own `Window` is left
# out: TForm::Window() shares the name.
set(word "(^|[^A-Za-z0-9_])")
set(end "([^A-Za-z0-9_]|$)")
# (CMake's expressions allow few groups: the prefixes are spelt out.)
set(name_char "[A-Za-z0-9_]")
set(native_name "${word}(SDL_${name_char}|TTF_${name_char}|pa_${name_char}|PA_${name_char}|sd_bus)")
string(APPEND native_name "|${word}[SU]int(8|16|32|64)${end}")
string(APPEND native_name "|${word}(Display|Visual|Colormap|Pixmap|Drawable|Atom|XID)${end}|${word}X[A-Z][a-z]")

# Stand-ins for the characters that CMake's lists take as separators or
# brackets, while a file is cut into lines.
string(ASCII 1 semicolon_stand_in)
string(ASCII 2 open_stand_in)
string(ASCII 3 close_stand_in)
string(ASCII 4 backslash_stand_in)

set(faults "")

# Appends "file:line: what" and the line to `faults` for every line of
# `file` that matches `regex` (with `lead`, only where the line begins with
# it); with `code_only`, what follows // on a line is left out first.
function(yb_check_lines file regex lead code_only what)
    file(READ "${YB_SOURCE_ROOT}/${file}" text)
    if(NOT text MATCHES "${regex}")
        return()
    endif()
    if(lead)
        set(regex "^[ \t]*(${regex})")
    endif()
    string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
    string(REPLACE "[" "${open_stand_in}" text "${text}")
    string(REPLACE "]" "${close_stand_in}" text "${text}")
    string(REPLACE "\\" "${backslash_stand_in}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(code_only)
            string(REGEX REPLACE "//.*$" "" line "${line}")
        endif()
        if(line MATCHES "${regex}")
            string(STRIP "${line}" line)
            string(APPEND faults "  ${file}:${number}: ${what}:\n    ${line}\n")
        endif()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

set(outside "")
foreach(folder IN ITEMS shell playback effects assets tests bench)
    file(GLOB_RECURSE found RELATIVE "${YB_SOURCE_ROOT}" "${YB_SOURCE_ROOT}/${folder}/*")
    list(APPEND outside ${found})
endforeach()
list(FILTER outside INCLUDE REGEX "\\.(h|hh|hpp|c|cc|cpp|cxx)$")
list(REMOVE_ITEM outside ${allowed})
foreach(file IN LISTS outside)
    yb_check_lines("${file}" "${native}" TRUE FALSE "only platform/ may include SDL, X11 or PulseAudio")
    yb_check_lines("${file}" "${climb}" TRUE FALSE "only the include paths lead into platform/")
endforeach()

file(GLOB_RECURSE public RELATIVE "${YB_SOURCE_ROOT}" "${YB_SOURCE_ROOT}/platform/*/include/*")
list(FILTER public INCLUDE REGEX "\\.(h|hh|hpp)$")
foreach(file IN LISTS public)
    yb_check_lines("${file}" "${native}|${up}" TRUE FALSE
                   "a public platform header includes what belongs to the platform's private side")
    yb_check_lines("${file}" "${native_name}" FALSE TRUE
                   "a public platform header names an SDL, X11 or PulseAudio type")
endforeach()

if(faults)
    string(REPLACE "${semicolon_stand_in}" ";" faults "${faults}")
    string(REPLACE "${open_stand_in}" "[" faults "${faults}")
    string(REPLACE "${close_stand_in}" "]" faults "${faults}")
    string(REPLACE "${backslash_stand_in}" "\\" faults "${faults}")
    message(FATAL_ERROR "The platform boundary is crossed:\n${faults}")
endif()
