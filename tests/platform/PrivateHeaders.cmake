# cmake -DCOMMANDS=<compile_commands.json> -DYB_SOURCE_ROOT=<tree> -DWORK=<scratch folder> -P PrivateHeaders.cmake
#
# The platform's private headers compile inside platform/ alone. For one
# source of each other folder, its own compile command, from the build's
# compile_commands.json, is run on a file that includes each header of
# platform/private/: every run must stop at the header's #error, and the
# same command must compile a file that includes a public platform header.
# YB_PLATFORM_INTERNAL, which lets the private headers through, must appear
# in no command outside platform/ and the platform's own tests.
cmake_minimum_required(VERSION 3.25)

file(READ "${COMMANDS}" json)
file(GLOB headers RELATIVE "${YB_SOURCE_ROOT}" "${YB_SOURCE_ROOT}/platform/private/*.h")
if(NOT headers)
    message(FATAL_ERROR "no header in ${YB_SOURCE_ROOT}/platform/private/")
endif()

set(required shell playback effects assets tests)
set(optional bench tools)
set(faults "")
set(commands "")

# The first source of each folder names the command that stands for it.
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON file GET "${json}" ${index} file)
    string(JSON command GET "${json}" ${index} command)
    string(JSON directory GET "${json}" ${index} directory)
    file(RELATIVE_PATH file "${YB_SOURCE_ROOT}" "${file}")
    if(command MATCHES "-DYB_PLATFORM_INTERNAL" AND NOT file MATCHES "^(platform|tests/platform)/")
        string(APPEND faults "  ${file} is compiled with YB_PLATFORM_INTERNAL\n")
    endif()
    string(REGEX MATCH "^[^/]+" folder "${file}")
    if(file MATCHES "^tests/platform/" OR NOT file MATCHES "\\.cpp$" OR DEFINED source_${folder})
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
        yb_compile(${folder} "${header}")
        string(REGEX MATCH "[^\n]*#error[^\n]*" error "${said}")
        if(result EQUAL 0)
            string(APPEND faults "  ${source_${folder}}'s command compiles ${header}\n")
        elseif(NOT error MATCHES "platform/private/ is for platform/ alone")
            string(APPEND faults "  ${source_${folder}}'s command fails on ${header}, but not at its #error:\n${said}\n")
        else()
            message(STATUS "${source_${folder}}'s command on ${header}: ${error}")
        endif()
    endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(faults)
    message(FATAL_ERROR "The platform's private headers are open to other folders:\n${faults}")
endif()
