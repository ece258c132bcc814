# The program's version, set once here for the code (app/programinfo.h) and whatever else
# prints it.

# The version is MAJOR.MM, the way the About box writes it; --version and the package print the
# same text.
if(NOT PROJECT_VERSION MATCHES "^([0-9]+)\\.([0-9][0-9])$")
    message(FATAL_ERROR "The project version ${PROJECT_VERSION} is not of the form MAJOR.MM (e.g. 1.01)")
endif()
math(EXPR QUILLORY_VERSION_MAJOR "${CMAKE_MATCH_1}")
math(EXPR QUILLORY_VERSION_MINOR "${CMAKE_MATCH_2}")

