# The program's version and desktop id, set once here for the code (app/programinfo.h), the man
# pages, the desktop files and the package.

# The version is MAJOR.MM, the way the About box writes it; --version and the package print the
# same text.
if(NOT PROJECT_VERSION MATCHES "^([0-9]+)\\.([0-9][0-9])$")
    message(FATAL_ERROR "The project version ${PROJECT_VERSION} is not of the form MAJOR.MM (e.g. 1.01)")
endif()
math(EXPR QUILLORY_VERSION_MAJOR "${CMAKE_MATCH_1}")
math(EXPR QUILLORY_VERSION_MINOR "${CMAKE_MATCH_2}")

# The maker's names as the program has them: QUILLORY_MAKER_WebSiteHost, _WebSiteAddress and
# _ContactAddress.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/help/maker.h maker_lines REGEX "constexpr const char\\* ")
foreach(line IN LISTS maker_lines)
    if(line MATCHES "constexpr const char\\* ([A-Za-z]+) = \"([^\"]*)\";")
        set(QUILLORY_MAKER_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
if(NOT QUILLORY_MAKER_WebSiteHost OR NOT QUILLORY_MAKER_WebSiteAddress OR NOT QUILLORY_MAKER_ContactAddress)
    message(FATAL_ERROR "src/help/maker.h does not name the maker's web site and address")
endif()

# The desktop id: the maker's domain reversed, then the program, e.g. example.tarnwick.quillory.
# The desktop file and the AppStream metainfo in resources/ carry it as their names.
string(REGEX REPLACE "^www\\." "" domain "${QUILLORY_MAKER_WebSiteHost}")
string(REPLACE "." ";" domain_parts "${domain}")
list(REVERSE domain_parts)
list(JOIN domain_parts "." reversed_domain)
string(TOLOWER "${reversed_domain}.${PROJECT_NAME}" QUILLORY_APP_ID)
foreach(file IN ITEMS ${QUILLORY_APP_ID}.desktop ${QUILLORY_APP_ID}.metainfo.xml)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/resources/${file})
        message(FATAL_ERROR "resources/${file} is missing: the desktop files are named after the desktop id")
    endif()
endforeach()
