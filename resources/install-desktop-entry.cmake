# Run by `cmake --install`: writes the desktop entry with Exec naming the installed program,
# so the prefix is the one given at install time.
set(program "${CMAKE_INSTALL_PREFIX}/bin/orvanel")
# One quoted Exec argument: inside quotes ", `, $ and \ take a backslash, which the value's own
# escaping doubles; "%" would start a field code.
string(REPLACE "\\" "\\\\\\\\" program "${program}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" program "${program}")
endforeach()
string(REPLACE "%" "%%" program "${program}")
set(ORVANEL_EXEC "\"${program}\"")
configure_file("${CMAKE_CURRENT_LIST_DIR}/com.tarvexsw.Orvanel.desktop.in"
               "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/com.tarvexsw.Orvanel.desktop"
               @ONLY)
message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/com.tarvexsw.Orvanel.desktop")
