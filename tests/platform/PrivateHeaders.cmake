# cmake -DCOMMANDS=<compile_commands.json> -DYB_SOURCE_ROOT=<tree> -DWORK=<scratch folder> -P PrivateHeaders.cmake
#
# The platform's private headers, those beside the sources of its parts
# (platform/<part>/*.h), are found by the platform alone. For one source of
# each other folder that uses the platform, its own compile command, from the build's
# compile_commands.json, is run on a file that includes each private header,
# by its name alone and by its path from the tree's root: every run must
# stop because the header is not found, and the same command must compile a
# file that includes a public platform header.
cmake_minimum_required(VERSION 3.25)

file(READ "${COMMANDS}" json)
file(GLOB headers RELATIVE "${YB_SOURCE_ROOT}" "${YB_SOURCE_ROOT}/platform/*/*.h")
if(NOT headers)
    message(FATAL_ERROR "no private header in ${YB_SOURCE_ROOT}/platform/<part>/")
endif()

set(required shell playback effects assets tests)
set(optional bench tools)
set(faults "")
set(commands "")

# The first source of each folder that uses the platform names the command
# that stands for it.
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON file GET "${json}" ${index} file)
    string(JSON command GET "${json}" ${index} command)
    string(JSON directory GET "${json}" ${index} directory)
    file(RELATIVE_PATH file "${YB_SOURCE_ROOT}" "${file}")
    string(REGEX MATCH "^[^/]+" folder "${file}")
    if(file MATCHES "^tests/platform/" OR NOT file MATCHES "\\.cpp$" OR DEFINED source_${folder}
       OR NOT command MATCHES "/platform/window/include")
        continue()
    endif()
    if(folder IN_LIST required OR folder IN_LIST optional)
        set(source_${folder} "${file}")
        set(directory_${folder} "${directory}")
        separate_arguments(arguments_${folder} UNIX_COMMAND "${command}")
        list(APPEND commands ${folder})
    endif()
endforeach()
foreach(folder IN LISTS required)
    if(NOT DEFINED source_${folder})
        string(APPEND faults "  no compile command for a source in ${folder}/\n")
    endif()
endforeach()

# Runs `folder`'s command on a file that includes `header`, with nothing
# written but the diagnostics and stopping at the first error; sets `result`
# and `said` in the caller.
function(yb_compile folder header)
    set(source "${WORK}/${folder}/Stray.cpp")
    file(WRITE "${source}" "#include \"${header}\"\n")
    set(arguments "")
    set(skip FALSE)
    foreach(argument IN LISTS arguments_${folder})
        if(skip)
            set(skip FALSE)
        elseif(argument STREQUAL "-o" OR argument STREQUAL "-c")
            set(skip TRUE)
        else()
            list(APPEND arguments "${argument}")
        endif()
    endforeach()
    execute_process(COMMAND ${arguments} -fsyntax-only -Wfatal-errors -c "${source}"
                    WORKING_DIRECTORY "${directory_${folder}}" RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
    set(result "${result}" PARENT_SCOPE)
    set(said "${said}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS commands)
    yb_compile(${folder} "platform/StandardStreams.h")
    if(NOT result EQUAL 0)
        string(APPEND faults "  ${source_${folder}}'s command fails on a public header:\n${said}\n")
        continue()
    endif()
    foreach(header IN LISTS headers)
        get_filename_component(name "${header}" NAME)
        foreach(named IN ITEMS "${name}" "${header}")
            yb_compile(${folder} "${named}")
            if(result EQUAL 0)
                string(APPEND faults "  ${source_${folder}}'s command compiles ${named}\n")
            elseif(NOT said MATCHES "${named}: No such file or directory")
                string(APPEND faults "  ${source_${folder}}'s command finds ${named}:\n${said}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(faults)
    message(FATAL_ERROR "The platform's private headers are open to other folders:\n${faults}")
endif()
