# Warnings for the project's own targets; third-party headers come in as system includes.
function(quillory_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
    if(QUILLORY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
