# Writes the page: page.html with page.js and the compiled program (its
# WebAssembly embedded) inlined, one self-contained file.
#   cmake -DTEMPLATE=page.html -DPAGE_JS=page.js -DPROGRAM_JS=karvo_web.js -DOUT=index.html -P make_page.cmake
file(READ ${TEMPLATE} page)
file(READ ${PAGE_JS} page_js)
file(READ ${PROGRAM_JS} program_js)
# A "</script" inside the program would end its element early.
string(REPLACE "</script" "<\\/script" program_js "${program_js}")
string(REPLACE "PAGE_JS" "${page_js}" page "${page}")
string(REPLACE "PROGRAM_JS" "${program_js}" page "${page}")
file(WRITE ${OUT} "${page}")
