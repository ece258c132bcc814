# Writes OUTPUT from TEMPLATE, with @PROJECT_VERSION@ filled in and, when INSERT names a file, the
# placeholder @<INSERT_AS>@ replaced by that file's text. With SCDOC set, the result is a man page's
# source: scdoc turns it into OUTPUT, and OUTPUT.gz beside it is what gets installed.
file(READ "${TEMPLATE}" text)
if(INSERT)
    file(READ "${INSERT}" "${INSERT_AS}")
endif()
string(CONFIGURE "${text}" text @ONLY)

if(NOT SCDOC)
    file(WRITE "${OUTPUT}" "${text}")
    return()
endif()
file(WRITE "${OUTPUT}.scd" "${text}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUTPUT}.scd" OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE failed ERROR_VARIABLE message)
if(failed OR message)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "scdoc could not write ${OUTPUT}: ${message}")
endif()
# No option may be split at a line end: .TH turns hyphenation back on after scdoc's .nh, so off again,
# and no line break after the hyphens inside a word either (--ignore-case).
file(READ "${OUTPUT}" page)
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n.cflags 0 -\\\\[hy]\n" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
# -n: no name or time in the header, so the same page compresses to the same bytes.
execute_process(COMMAND gzip -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${OUTPUT}")
endif()
