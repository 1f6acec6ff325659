# Run by CPack on its staging folder after the install rules have stripped the programs. A plain
# strip keeps the compiler's name (.comment) and the .note section, which nothing reads at run
# time; Debian's own stripping takes both out, and so does this.
file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${files})
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND "${CPACK_DROVEMARK_OBJCOPY}" --remove-section=.comment
            --remove-section=.note "${file}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "objcopy could not take the unneeded sections out of ${file}")
        endif()
    endif()
endforeach()
