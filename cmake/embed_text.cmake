# Writes OUT, a C++ source whose function NAME returns the text of the file IN, as it is:
#   cmake -DIN=file -DOUT=file.cpp -DNAME=function -DHEADER=header.h -P embed_text.cmake
file(READ "${IN}" text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's end, )embedded\"")
endif()
file(WRITE "${OUT}.new"
     "// Made from ${IN} by cmake/embed_text.cmake; edit that file instead.\n"
     "#include \"${HEADER}\"\n\n"
     "namespace uncool::sim {\n\n"
     "std::string_view ${NAME}() {\n"
     "  return R\"embedded(${text})embedded\";\n"
     "}\n\n"
     "}  // namespace uncool::sim\n")
# Left as it is when unchanged, so that nothing is compiled again.
configure_file("${OUT}.new" "${OUT}" COPYONLY)
file(REMOVE "${OUT}.new")
