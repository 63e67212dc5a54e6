// rc2cpp: turns the DIALOGEX templates of a resource script into C++ for the
// layer's dialog manager, at build time.
//
//   rc2cpp [-I dir]... input.rc output.cpp
//
// Exit code 0 on success, 1 when the script cannot be converted (one line
// "file:line: message" on standard error), 2 on a usage error. The output is
// written only on success, through a temporary file, so a failed run never
// leaves a half-written source behind.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "rc_parser.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rc2cpp [-I dir]... input.rc output.cpp\n");
  return 2;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> includeDirs;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-I") {
      if (i + 1 >= argc) {
        return Usage();
      }
      includeDirs.push_back(argv[++i]);
    } else if (arg.rfind("-I", 0) == 0) {
      includeDirs.push_back(arg.substr(2));
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    return Usage();
  }
  RcFile rc;
  std::string error;
  if (!ParseRcFile(files[0], includeDirs, &rc, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!WriteFileAtomically(files[1], WriteTemplatesCpp(rc, files[0]))) {
    std::fprintf(stderr, "%s: cannot write the file\n", files[1].c_str());
    return 1;
  }
  return 0;
}
