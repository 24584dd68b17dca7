# Run by `cmake --install` (and by CPack): writes the desktop entry and the manual page for the
# prefix of this install and installs them. Set by the caller: VIEWER_APP_ID,
# VIEWER_DESKTOP_MIME_TYPES, PROJECT_VERSION, bindir, datadir, mandir, desktop_source,
# desktop_build; CMAKE_INSTALL_PREFIX is the prefix of this install.

function(under_prefix out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

# An argument of a desktop entry's Exec line: quoted when it holds a reserved character, with
# '"', '`', '$' and '\' escaped inside the quotes; then every '\' doubled, as the value of a
# string key is unescaped once before it is split; '%' is written '%%'.
function(exec_argument out text)
  set(value "${text}")
  if(value MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A path in running text of the manual page: a backslash is troff's escape, a leading dot or
# quote would start a request.
function(man_text out text)
  string(REPLACE "\\" "\\e" value "${text}")
  string(REPLACE "-" "\\-" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

under_prefix(program "${bindir}/viewer_05")
under_prefix(examples "${datadir}/viewer_05")
under_prefix(copyright "${datadir}/doc/viewer_05/copyright")
under_prefix(applications "${datadir}/applications")
under_prefix(manual "${mandir}/man1")

exec_argument(VIEWER_EXEC "${program}")
exec_argument(VIEWER_EXAMPLE_CAMERAS "${examples}/cameras_05.txt")
string(REPLACE "\\" "\\\\" VIEWER_TRY_EXEC "${program}")
man_text(VIEWER_MAN_EXAMPLES "${examples}")
man_text(VIEWER_MAN_COPYRIGHT "${copyright}")

# One folder per destination, so that installs to two prefixes at once do not share a file.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(written "${desktop_build}/for-prefix/${destination}")
configure_file("${desktop_source}/viewer_05.desktop.in" "${written}/${VIEWER_APP_ID}.desktop" @ONLY)
configure_file("${desktop_source}/viewer_05.1.in" "${written}/viewer_05.1" @ONLY)
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${written}/${VIEWER_APP_ID}.desktop")
file(INSTALL DESTINATION "${manual}" TYPE FILE FILES "${written}/viewer_05.1")
