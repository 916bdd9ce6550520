# Run by `cmake --install`: writes the desktop entry into the install's applications folder,
# naming the program by the path it is installed to, so that a menu starts it even when that
# folder is not on the session's PATH (as ~/.local/bin often is not). The prefix is only known
# now: `--prefix` may differ from the one the build was configured with.
# In: DESKTOP_ENTRY_TEMPLATE, DESKTOP_ENTRY_BINDIR, DESKTOP_ENTRY_DATADIR.
set(program "${DESKTOP_ENTRY_BINDIR}/quorvanel-flyer")
if(NOT IS_ABSOLUTE "${program}")
    set(program "${CMAKE_INSTALL_PREFIX}/${program}")
endif()

# A path with any character the desktop entry format reserves (a space, say) goes in double
# quotes, inside which \ " ` $ take a backslash; the value as a whole then escapes each
# backslash once more, and % is the field codes' escape.
set(DESKTOP_ENTRY_EXEC "${program}")
if(DESKTOP_ENTRY_EXEC MATCHES "[^A-Za-z0-9/._+-]")
    foreach(reserved "\\" "\"" "`" "$")
        string(REPLACE "${reserved}" "\\${reserved}" DESKTOP_ENTRY_EXEC "${DESKTOP_ENTRY_EXEC}")
    endforeach()
    string(REPLACE "\\" "\\\\" DESKTOP_ENTRY_EXEC "\"${DESKTOP_ENTRY_EXEC}\"")
endif()
string(REPLACE "%" "%%" DESKTOP_ENTRY_EXEC "${DESKTOP_ENTRY_EXEC}")

set(entry
    "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DESKTOP_ENTRY_DATADIR}/applications/quorvanel-flyer.desktop")
message(STATUS "Installing: ${entry}")
file(READ "${DESKTOP_ENTRY_TEMPLATE}" template)
string(CONFIGURE "${template}" content @ONLY)
file(WRITE "${entry}" "${content}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
