# The documents of an install on Linux, in share/doc/lab-billing as Debian has them:
# README.md and the Chinese guide README.zh_CN.md, the guarantees (docs/reliability.md),
# the licence as a machine-readable copyright file, and the changelog, compressed. The copyright file and the changelog
# name the package's maintainer. lintian's notes on the package go to share/lintian.
set(lab_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${LAB_PACKAGE})
configure_file(packaging/copyright ${CMAKE_BINARY_DIR}/copyright @ONLY)
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(lab_changelog ${CMAKE_BINARY_DIR}/changelog)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  # Made again whenever the changelog is, as configure_file reconfigures on its change.
  execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -c ${lab_changelog}
                  OUTPUT_FILE ${lab_changelog}.gz RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${lab_changelog}: ${status}")
  endif()
  set(lab_changelog ${lab_changelog}.gz)
endif()
install(FILES README.md docs/reliability.md ${CMAKE_BINARY_DIR}/copyright ${lab_changelog}
        DESTINATION ${lab_doc_dir})
# The operator's guide in Chinese, beside README.md.
install(FILES README.zh_CN.md DESTINATION ${lab_doc_dir})
# What lintian is to know of the package (the file says why).
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${LAB_PACKAGE})
