# `cpack -G DEB` in the build tree makes a Debian package of the program, its help texts and
# its manual page, with the shared-library dependencies worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME veldconf)
set(CPACK_PACKAGE_VENDOR "The VELDCONF developers")
set(CPACK_PACKAGE_CONTACT "VELDCONF developers <veldconf@veldmark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup program of the VELDMARK registration door for TBBS")
# One string: given as several, CMake would make it a list, and each line of the control
# file's Description after the first would start with its ';'.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "VELDCONF is the full-screen text-mode setup program of the VELDMARK\n"
  "registration door for TBBS bulletin boards. The sysop runs it in the\n"
  "door's directory to edit the questionnaire fields new callers fill in\n"
  "and the door's global settings, kept in three dBase III tables. The same\n"
  "settings can be shown and set from scripts without a screen.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# Leading directories owned by the base system get their usual modes (lintian checks).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What Debian policy asks of every package, installed with the program: the copyright file
# and a compressed changelog (a native package: changelog.gz).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
      ${PROJECT_BINARY_DIR}/packaging/changelog
    COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
  add_custom_target(veldconf_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
include(CPack)
