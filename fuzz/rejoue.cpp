// Replays inputs through a fuzz target's entry point, without the fuzzer:
// each argument is a file, or a folder whose files are replayed in name order
// (a folder that does not exist holds none).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille);

namespace {

void Rejoue(const std::filesystem::path& fichier) {
  std::ifstream f(fichier, std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::printf("%s\n", fichier.filename().string().c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
}

}  // namespace

int main(int argc, char** argv) {
  int n = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path chemin = argv[i];
    if (std::filesystem::is_directory(chemin)) {
      std::set<std::filesystem::path> fichiers;
      for (const auto& f : std::filesystem::directory_iterator(chemin))
        if (f.is_regular_file()) fichiers.insert(f.path());
      for (const auto& f : fichiers) Rejoue(f), ++n;
    } else if (std::filesystem::exists(chemin)) {
      Rejoue(chemin), ++n;
    }
  }
  std::printf("%d entrées rejouées\n", n);
  return 0;
}
