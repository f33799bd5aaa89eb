// Every include points down the layers: platform <- data <- link <- kit <-
// readings <- service <- app. The windows of readings/ and service/ never include
// each other's window class headers (they meet in kit/forms.h); only the unit
// that makes every form, and the program entry, see them all.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A breach is a target whose rank is greater than that of the including folder. The keys do double
// duty: they are the top-level folders that get scanned and the first path segments recognised in
// an include, so a new layer must be entered here to be checked at all.
const std::map<std::string, int> layerRank = {
    {"platform", 0}, {"data", 1}, {"link", 2}, {"kit", 3}, {"readings", 4}, {"service", 5}, {"app", 6},
};

// The composition root and the program entry make every form.
bool seesEveryForm(const std::string& file)
{
    // Exact match on the path relative to the root, with forward slashes. This lifts only the
    // window header rule; an include that points up from these files is still reported.
    return file == "service/app_forms.cpp" || file == "app/kxw61.cpp";
}

// A file that cannot be opened reads as an empty string, so an include of a header that does not
// exist counts as no window.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Judged by the header's content, not its name: one class deriving directly from either base is
// enough.
bool isWindowHeader(const fs::path& path)
{
    static const std::regex window(R"(class\s+\w+\s*:\s*public\s+(TForm|TVarEditor)\b)");
    return std::regex_search(readAll(path), window);
}

// One line per include that breaks a rule, "file: include".
std::vector<std::string> violations(const fs::path& root)
{
    // Group 1 is the opening delimiter, which tells the bracket form apart, and group 2 the path.
    // It is matched line by line, so an include behind a comment sign is passed over.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    static const std::regex qtHeader(R"(^Q[A-Za-z]+$|^Qt[A-Za-z]+/)");
    std::vector<std::string> found;
    for (const auto& [folder, rank] : layerRank) {
        // The iterator below throws on a folder that is not there, and the small trees of the
        // tests create only a few of the layers.
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h")
                continue;
            // The generic form has forward slashes on every platform, as seesEveryForm and the
            // expected strings need.
            const std::string file = fs::relative(path, root).generic_string();
            std::istringstream lines(readAll(path));
            std::string line;
            while (std::getline(lines, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string target = m[2];
                const std::size_t slash = target.find('/');
                if (m[1] == "<") {
                    // The link and data layers stay free of Qt in their headers.
                    if ((folder == "data" || folder == "link") && path.extension() == ".h"
                        && std::regex_search(target, qtHeader))
                        found.push_back(file + ": " + target);
                    // The compiler finds a layer's header in brackets too.
                    if (slash == std::string::npos)
                        continue;
                }
                // A target without a slash belongs to the including file's own layer. From
                // data/file.cpp, "file.h" gives data, 1 against 1, and passes; "link/requests.h"
                // gives link, 2 against 1, and is reported.
                const std::string layer = slash == std::string::npos ? folder : target.substr(0, slash);
                const auto other = layerRank.find(layer);
                if (other == layerRank.end())
                    continue;
                // Rank decides first, so readings including service is caught here even when the
                // header holds no window. The second branch is left with service or app reaching
                // down, and opens the target only after the cheaper tests; being an else, it
                // cannot report the same include twice.
                if (other->second > rank)
                    found.push_back(file + ": " + target);
                else if (layer != folder && (layer == "readings" || layer == "service") && !seesEveryForm(file)
                         && isWindowHeader(root / target))
                    found.push_back(file + ": " + target);
            }
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(Layers, EveryIncludeOfTheTreePointsDown)
{
    const std::vector<std::string> found = violations(KX_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << joined(found);
}

// The checker itself, on small trees that break one rule each.
TEST(Layers, CheckerFindsEachKindOfBreach)
{
    struct File {
        const char* path;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        std::vector<std::string> expected;
    };
    // Text that isWindowHeader recognises; headers written empty below stand for ordinary ones,
    // which service may take from readings.
    const char* window = "class TfrmX : public TForm {\n};\n";
    const Case cases[] = {
        {"data reaches up into the link",
         {{"data/file.cpp", "#include \"file.h\"\n#include \"link/requests.h\"\n"}, {"link/requests.h", ""}},
         {"data/file.cpp: link/requests.h"}},
        {"the kit reaches a window folder",
         {{"kit/form.h", "#include \"service/kx6mainf.h\"\n"}, {"service/kx6mainf.h", window}},
         {"kit/form.h: service/kx6mainf.h"}},
        {"a readings window reaches a service window",
         {{"readings/w.cpp", "#include \"service/kx6About.h\"\n"}, {"service/kx6About.h", window}},
         {"readings/w.cpp: service/kx6About.h"}},
        {"a service window reaches a readings window",
         {{"service/editors/w.cpp", "#include \"readings/kx6InstReadText.h\"\n"}, {"readings/kx6InstReadText.h", window}},
         {"service/editors/w.cpp: readings/kx6InstReadText.h"}},
        {"the kit reaches up in angle brackets",
         {{"kit/form.cpp", "#include <readings/kx6ReadThread.h>\n#include <link/requests.h>\n#include <gtest/gtest.h>\n"},
          {"readings/kx6ReadThread.h", ""}},
         {"kit/form.cpp: readings/kx6ReadThread.h"}},
        {"a link header takes Qt",
         {{"link/serial.h", "#include <QString>\n#include <string>\n"}},
         {"link/serial.h: QString"}},
        {"allowed: down the layers, the scheduler, the composition root",
         {{"service/w.cpp", "#include \"readings/kx6ReadThread.h\"\n#include \"kit/forms.h\"\n#include <QWidget>\n"},
          {"service/app_forms.cpp", "#include \"readings/kx6InstReadText.h\"\n"},
          {"readings/kx6ReadThread.h", "#include \"link/requests.h\"\n"},
          {"readings/kx6InstReadText.h", window},
          {"link/requests.h", "#include \"data/instrument_vars.h\"\n#include <cstdint>\n"}},
         {}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, removed at the end of the pass, keeps one case's files out
        // of the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path root = dir.path().toStdString();
        for (const File& f : c.files) {
            fs::create_directories((root / f.path).parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before violations reads it.
            std::ofstream(root / f.path, std::ios::binary) << f.text;
        }
        // Directory iteration has no fixed order; the comparison holds because no case expects
        // more than one breach.
        EXPECT_EQ(violations(root), c.expected) << c.name;
    }
}

}  // namespace
