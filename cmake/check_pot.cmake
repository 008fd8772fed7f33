# Writes the template from the German catalogue and fails when po/lumiroka.pot
# differs from it (run `python3 tools/po_catalogue.py pot
# src/texts/catalogue_de.inc po/lumiroka.pot` after changing the catalogue).
execute_process(COMMAND ${PYTHON} ${TOOL} pot ${CATALOGUE} ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "po_catalogue.py pot failed")
endif()
file(READ ${POT} committed)
file(READ ${OUT} made)
if(NOT committed STREQUAL made)
  message(FATAL_ERROR "po/lumiroka.pot is not what src/texts/catalogue_de.inc makes: write it anew")
endif()
