// A program to click on: appends "elf" and its argument count to the file $DUBREL_MARK.
#include <cstdio>
#include <cstdlib>

int main(int argc, char**) {
  const char* mark = std::getenv("DUBREL_MARK");
  if (!mark) return 2;
  std::FILE* file = std::fopen(mark, "a");
  if (!file) return 1;
  std::fprintf(file, "elf %d\n", argc - 1);
  return std::fclose(file) == 0 ? 0 : 1;
}
