# cmake -DDESKTOP_FILES=<file;...> -DMETAINFO=<file> -P validate_desktop.cmake: desktop-file-validate
# of every menu entry and appstreamcli's validation of the metadata, each to report nothing.
string(REPLACE "," ";" DESKTOP_FILES "${DESKTOP_FILES}")
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
set(failed FALSE)
foreach(file IN LISTS DESKTOP_FILES)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
        message(SEND_ERROR "desktop-file-validate ${file}:\n${out}")
    endif()
endforeach()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic --no-color ${METAINFO}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(STRIP "${out}" out)
# Nothing but the line of success: no error, warning, info or pedantic note.
if(NOT rc EQUAL 0 OR NOT out MATCHES "^✔ Validation was successful\\.$")
    message(SEND_ERROR "appstreamcli validate ${METAINFO}:\n${out}")
endif()
