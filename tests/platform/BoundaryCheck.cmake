# cmake -DCHECKER=<PlatformBoundary.cmake> -DWORK=<scratch folder> -P BoundaryCheck.cmake
#
# Runs the platform boundary check on small trees, one file each, and
# compares what it says with what it should: a fault names the file and the
# line, a tree at peace passes.
cmake_minimum_required(VERSION 3.25)

# Each case: name, file, text (| starts a line), the line it must name (0: passes).
set(cases
    "SDL in the shell, after a blank line|shell/main.cpp|// comment||#include <SDL.h>|3"
    "SDL_ttf in playback, quoted|playback/Text.cpp|  #include \"SDL_ttf.h\"|1"
    "X11 in effects|effects/Band.h|#pragma once|#include <X11/Xlib.h>|2"
    "PulseAudio in a test|tests/playback/Out.cpp|#include <pulse/simple.h>|1"
    "SDL by its folder in a bench|bench/x/B.cpp|#include <SDL2/SDL.h>|1"
    "sd-bus in the shell|shell/Keys.cpp|#include <systemd/sd-bus.h>|1"
    "a private header in a public platform header, by a relative path|platform/window/include/platform/Form.h|#include \"../../SdlSurface.h\"|1"
    "a private header in the shell, by a relative path|shell/Keys.cpp|#include \"../platform/window/Form.h\"|1"
    "a private header in a test, from a subfolder|tests/x/T.cpp|  # include <../../platform/sound/S.h>|1"
    "a public header beside another|platform/window/include/platform/Form.h|#include \"platform/Graphics.h\"|0"
    "SDL in a public platform header|platform/window/include/platform/Form.h|#pragma once|#include <SDL.h>|2"
    "an SDL type in a public platform header|platform/window/include/platform/Form.h|SDL_Window* window_ = nullptr|1"
    "an X type in a public platform header|platform/window/include/platform/Form.h|void Ask(Display* d) const|1"
    "a pulse type in a public platform header|platform/sound/include/platform/Out.h|pa_stream* stream_ = nullptr|1"
    "an sd-bus type in a public platform header|platform/desktop/include/platform/Keys.h|sd_bus* bus_ = nullptr|1"
    "SDL's integers in a public platform header|platform/window/include/platform/G.h|Uint32 pixel = 0|1"
    "SDL named in a public header's comment|platform/window/include/platform/Out.h|// where SDL_AUDIODRIVER names another|0"
    "TForm's Window() in a public platform header|platform/window/include/platform/Form.h|Native& Window() const|0"
    "SDL in a platform source|platform/window/Form.cpp|#include <SDL.h>|0"
    "SDL in a private platform header|platform/sound/S.h|#include <SDL.h>|0"
    "the soak's X client|bench/soak/XInput.cpp|#include <X11/Xlib.h>|0"
    "a header without SDL in its name|shell/Main.cpp|#include \"platform/Form.h\"|0"
)

set(failed "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(POP_FRONT fields name file)
    list(POP_BACK fields line)
    list(JOIN fields "\n" text)
    set(tree "${WORK}/tree")
    file(REMOVE_RECURSE "${tree}")
    file(WRITE "${tree}/${file}" "${text}\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DYB_SOURCE_ROOT=${tree}" -P "${CHECKER}"
                    RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
    if(line EQUAL 0 AND NOT result EQUAL 0)
        string(APPEND failed "${name}: failed where it should pass:\n${said}\n")
    elseif(NOT line EQUAL 0 AND NOT said MATCHES "  ${file}:${line}: ")
        string(APPEND failed "${name}: should name ${file}:${line} and fail (${result}):\n${said}\n")
    elseif(NOT line EQUAL 0 AND result EQUAL 0)
        string(APPEND failed "${name}: named the fault but passed\n")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}/tree")
if(failed)
    message(FATAL_ERROR "${failed}")
endif()
