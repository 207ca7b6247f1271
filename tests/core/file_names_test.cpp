// Names other people chose, joined to a folder: the bare-name rule and the match that ignores
// letter case.
#include "core/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quilm {
namespace {

TEST(FileNames, AFileIsFoundWhateverTheCaseOfItsName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quilm_names_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Cat.BMP") << "x";
  const std::string folder = dir.string() + "/";
  EXPECT_EQ(FileInFolderAnyCase(folder, "Cat.BMP"), folder + "Cat.BMP");
  EXPECT_EQ(FileInFolderAnyCase(folder, "cat.bmp"), folder + "Cat.BMP");
  EXPECT_EQ(FileInFolderAnyCase(folder, "dog.bmp"), folder + "dog.bmp");     // nothing matches
  EXPECT_EQ(FileInFolderAnyCase(folder + "none/", "a"), folder + "none/a");  // no such folder
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quilm
