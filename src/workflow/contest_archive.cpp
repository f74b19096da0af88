/*
 * Packs one contest's configuration into a zip archive and unpacks such an archive into a home
 * folder. ExportContest gathers the contest container, its dates file, the optional tour table,
 * judging file and closing texts, the extra tables the judging settings name and the contest's
 * SOption.ini subgroup section. It writes them with a manifest first, all in one go. ImportContest
 * reads every entry into memory through ReadArchive, checks the manifest against the container and
 * allows only the contest's own file names. It asks the prompter before replacing any differing
 * file or existing subgroup section, and only then writes. Every rejection is a
 * ContestArchiveError.
 */
#include "workflow/contest_archive.h"

#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "contest/conf_paths.h"
#include "contest/contest_list.h"
#include "contest/data_file.h"
#include "contest/judging_form.h"
#include "contest/judging_settings.h"
#include "contest/subgroups.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/text.h"
#include "output/zip_package.h"

namespace quillmar::workflow {

namespace fs = std::filesystem;

namespace {

// Import accepts only archives whose manifest has this section with Format equal to kFormat.
constexpr const char* kManifestSection = "QuillmarContest";
constexpr int kFormat = 1;
// A contest's files are small; anything far beyond is no contest archive (or a zip bomb).
constexpr zip_uint64_t kMaxEntryBytes = 64u << 20;
// 256u << 20 is 256 MiB, the limit on the stated sizes of all file entries together.
constexpr zip_uint64_t kMaxTotalBytes = 256u << 20;
// Checked against the entry count before any entry is read, so folder entries count too.
constexpr zip_int64_t kMaxEntries = 500;

std::string Named(const fs::path& archive, const std::string& reason) {
  return archive.string() + ": " + reason;
}

// The tour table's file name: Name_cfg_file with its extension replaced by ".TTT".
std::string TourFileName(const std::string& ncf) {
  // rfind takes the last dot, so "A.B.cfg" becomes "A.B.TTT", and a name without a dot just gets
  // ".TTT" appended.
  auto dot = ncf.rfind('.');
  return (dot == std::string::npos ? ncf : ncf.substr(0, dot)) + ".TTT";
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // The error_code form makes an absent or unreadable path simply false instead of throwing.
  return fs::is_regular_file(p, ec);
}

// One plain file name: what SafeFileName leaves unchanged, and never "." or "..".
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && core::SafeFileName(name) == name &&
         name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

// Upper-cased file names let the allowed-list lookup ignore case.
std::string Key(std::string_view name) { return core::ToUpper(name); }

// --- reading the archive --------------------------------------------------------------

struct ZipCloser {
  // zip_discard frees the handle without writing anything back, which is all a read-only archive
  // needs.
  void operator()(zip_t* z) const { zip_discard(z); }
};

// Maps each file entry's name to its bytes. Any failure throws: an unopenable archive, too many
// entries, a damaged or oversized entry, short or overlong data, or a name stored twice. No
// partial map is returned.
std::map<std::string, std::string> ReadArchive(const fs::path& archive) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip) {
    zip_error_t error;
    // The open error code is turned into libzip's message text for the exception.
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ContestArchiveError(Named(archive, "not a readable zip archive (" + reason + ")"));
  }
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count > kMaxEntries) {
    throw ContestArchiveError(Named(archive, "too many entries for a contest archive"));
  }
  std::map<std::string, std::string> entries;
  zip_uint64_t total = 0;
  for (zip_int64_t k = 0; k < count; ++k) {
    zip_stat_t st;
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(k), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
      throw ContestArchiveError(Named(archive, "damaged entry " + std::to_string(k + 1)));
    }
    std::string name = st.name;
    if (!name.empty() && name.back() == '/') continue;  // a folder entry holds nothing
    // Both limits use the stated size, and total grows before the test, so it includes the entry
    // that breaks it; the reads below confirm the stated size is the real one.
    if (st.size > kMaxEntryBytes || (total += st.size) > kMaxTotalBytes) {
      throw ContestArchiveError(Named(archive, name + ": too large for a contest file"));
    }
    zip_file_t* file = zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(k), 0);
    if (!file) {
      throw ContestArchiveError(Named(archive, name + ": " + zip_strerror(zip.get())));
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.size));
    // A zero-size entry is not read, only probed for extra bytes below.
    zip_int64_t got = st.size ? zip_fread(file, bytes.data(), st.size) : 0;
    char extra = 0;
    // Reading past the stated size must give nothing; libzip checks the CRC at the end.
    zip_int64_t more = zip_fread(file, &extra, 1);
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(st.size) || more != 0) {
      throw ContestArchiveError(Named(archive, name + ": damaged data"));
    }
    // emplace fails on a repeated name, so two entries of one name are refused rather than one
    // being kept.
    if (!entries.emplace(name, std::move(bytes)).second) {
      throw ContestArchiveError(Named(archive, name + ": stored twice"));
    }
  }
  return entries;
}

// A temporary folder removed with its contents when the object goes.
class TempFolder {
 public:
  // The name joins the process id and a process-wide counter, so folders made by one process never
  // clash. A leftover folder of that name is cleared first, and CONF is made because the import
  // writes the judging file there.
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("qlm_archive_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_ / "CONF");
  }
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left behind.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The subgroup section of SOption.ini as key and value pairs.
using Pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

// Throws when the contest is not listed or its Name_cfg_file is not a plain NAME.cfg. Returns
// every entry name written and the extra tables that were named but not found.
ExportResult ExportContest(const fs::path& home, std::string_view name, const fs::path& archive) {
  std::vector<contest::ContestEntry> list = contest::ListContests(home);
  auto found = contest::FindContest(list, name);
  if (!found) throw ContestArchiveError("no contest " + std::string(name) + " in " + home.string());
  const contest::ContestEntry& entry = list[*found];
  const std::string& ncf = entry.name_cfg_file;
  const std::string base = contest::ConfBaseName(ncf);
  if (base.empty() || !PlainName(ncf)) {
    throw ContestArchiveError(entry.file.string() + ": Name_cfg_file \"" + ncf +
                              "\" is no dates file name (NAME.cfg)");
  }

  ExportResult result;
  std::vector<output::ZipPart> parts;
  // Each entry is named in result.entries and queued as a part; nothing is written until
  // WriteZipPackage.
  auto add = [&](std::string entry_name, std::string bytes) {
    result.entries.push_back(entry_name);
    parts.push_back({std::move(entry_name), std::move(bytes)});
  };
  // Returns false for an absent file, which the extra-table loops report as missing; the contest's
  // own optional files are simply skipped.
  auto add_if = [&](const std::string& folder, const fs::path& path, const std::string& file) {
    if (!Exists(path)) return false;
    add(folder + "/" + file, core::ReadFileBytes(path));
    return true;
  };

  core::IniFile manifest;
  manifest.WriteInteger(kManifestSection, "Format", kFormat);
  manifest.WriteString(kManifestSection, "Contest_name", entry.contest_name);
  manifest.WriteString(kManifestSection, "Contest_name_cbr", entry.contest_name_cbr);
  manifest.WriteString(kManifestSection, "Name_cfg_file", ncf);
  // The manifest goes first, carrying the dates file name the import checks the container against.
  add(std::string(kArchiveManifest), manifest.ToText());

  // The container is read unconditionally; unlike the files below it is not optional.
  add("CONF/" + base + ".conf", core::ReadFileBytes(entry.file));
  add_if("CONF", contest::DatesPath(home, ncf), ncf);
  add_if("CONF", contest::TourTablePath(home, ncf), TourFileName(ncf));
  add_if("CONF", contest::JudgingPath(home, ncf), base + ".sud");
  add_if("CONF", contest::ClosingTextPath(home, ncf, "_RU.txt"), base + "_RU.txt");
  add_if("CONF", contest::ClosingTextPath(home, ncf, "_EN.txt"), base + "_EN.txt");

  contest::JudgingSettings judging;
  // The judging settings are loaded only to learn which extra table files they read.
  contest::LoadJudgingSettings(contest::JudgingFilesOf(home, ncf, entry.contest_name_cbr), judging);
  contest::ExtraTableFiles extra = contest::ExtraTableFilesOf(judging.extra_tables);
  for (const std::string& file : extra.dat) {
    // A name that is not plain is never read and is listed as missing, like an absent file.
    if (!PlainName(file) || !add_if("DAT", contest::DatFile(home, file), file)) {
      result.missing.push_back("DAT/" + file);
    }
  }
  for (const std::string& file : extra.conf) {
    if (!PlainName(file) || !add_if("CONF", contest::ConfFile(home, file), file)) {
      result.missing.push_back("CONF/" + file);
    }
  }

  // Only the contest's own subgroup section leaves SOption.ini, copied into an ini of its own;
  // without that section no subgroup entry is added.
  core::IniFile settings(core::ResolveNoCase(home, "SOption.ini"));
  const std::string section = contest::SubgroupSection(entry.contest_name_cbr);
  if (settings.SectionExists(section)) {
    core::IniFile subgroups;
    for (const auto& [key, value] : settings.SectionValues(section)) {
      subgroups.WriteString(section, key, value);
    }
    add(std::string(kArchiveSubgroups), subgroups.ToText());
  }
  output::WriteZipPackage(archive, parts);
  return result;
}

// Every check and the whole plan are finished before the prompter is asked, and nothing is written
// before its answer, so a rejected archive leaves the home folder untouched.
ImportResult ImportContest(const fs::path& home, const fs::path& archive, core::Prompter& prompter) {
  if (!Exists(archive)) throw ContestArchiveError(Named(archive, "no such file"));
  std::map<std::string, std::string> entries = ReadArchive(archive);
  // fail always throws, so code after a fail call runs only when its check passed.
  auto fail = [&archive](const std::string& reason) {
    throw ContestArchiveError(Named(archive, reason));
  };

  auto manifest_it = entries.find(std::string(kArchiveManifest));
  if (manifest_it == entries.end()) fail("no contest archive (no " + std::string(kArchiveManifest) + ")");
  if (!core::IsValidUtf8(manifest_it->second)) fail(std::string(kArchiveManifest) + ": not UTF-8 text");
  core::IniFile manifest = core::IniFile::FromText(manifest_it->second);
  // A missing Format reads as 0 and is refused like any other unknown format.
  if (manifest.ReadInteger(kManifestSection, "Format", 0) != kFormat) {
    fail("unknown contest archive format");
  }
  const std::string ncf = manifest.ReadString(kManifestSection, "Name_cfg_file");
  const std::string base = contest::ConfBaseName(ncf);
  if (base.empty() || !PlainName(ncf)) fail("Name_cfg_file \"" + ncf + "\" is no plain NAME.cfg");

  // The container is the truth: it must read, and name the same dates file.
  auto conf_it = entries.find("CONF/" + base + ".conf");
  if (conf_it == entries.end()) fail("no contest container CONF/" + base + ".conf");
  ImportResult result;
  try {
    // The container is parsed from memory; a ConfFormatError is reported with the same text as a
    // container that names no dates file.
    contest::TDataFile conf = contest::TDataFile::FromBytes(conf_it->second);
    result.contest_name = conf.ReadString("ContestName", "Contest_name", "");
    result.contest_cbr = conf.ReadString("ContestName", "Contest_name_cbr", "");
    result.name_cfg_file = conf.ReadString("ContestName", "Name_cfg_file", "");
  } catch (const contest::ConfFormatError&) {
    fail("CONF/" + base + ".conf: Неизвестный CONF формат!");
  }
  // A container that names no dates file is no contest configuration at all.
  if (result.name_cfg_file.empty()) fail("CONF/" + base + ".conf: Неизвестный CONF формат!");
  // The manifest's name served only to find the container; from here on the container's values are
  // used.
  if (result.name_cfg_file != ncf) fail("the container names another dates file than the manifest");
  // contest_cbr names the SOption.ini section, so a name that is not plain or holds brackets, '='
  // or ';' is refused.
  if (result.contest_cbr.empty() || !PlainName(result.contest_cbr) ||
      result.contest_cbr.find_first_of("[]=;") != std::string::npos) {
    fail("Contest_name_cbr \"" + result.contest_cbr + "\" cannot name a contest");
  }

  // Which names the contest may bring: its own files, and what its extra tables read.
  std::map<std::string, std::string> allowed;  // upper-case entry name -> folder
  // The allowed list starts with the contest's own six file names under CONF, keyed upper case.
  for (const std::string& file :
       {base + ".conf", ncf, TourFileName(ncf), base + ".sud",
        base + "_RU.txt", base + "_EN.txt"}) {
    allowed["CONF/" + Key(file)] = "CONF";
  }
  // The judging file is written to a temporary folder because the settings are loaded from files
  // there. Its extra tables join the allowed list, and the folder is removed when the block ends.
  if (auto sud = entries.find("CONF/" + base + ".sud"); sud != entries.end()) {
    TempFolder temp;
    core::WriteFileAtomic(temp.path() / "CONF" / (base + ".sud"), sud->second);
    contest::JudgingSettings judging;
    contest::LoadJudgingSettings(contest::JudgingFilesOf(temp.path(), ncf, result.contest_cbr), judging);
    contest::ExtraTableFiles extra = contest::ExtraTableFilesOf(judging.extra_tables);
    for (const auto& f : extra.dat) allowed["DAT/" + Key(f)] = "DAT";
    for (const auto& f : extra.conf) allowed["CONF/" + Key(f)] = "CONF";
  }

  struct Planned {
    fs::path target;
    const std::string* bytes;
  };
  std::vector<Planned> plan;
  // Any entry outside CONF/ or DAT/, not a plain name, or missing from the allowed list fails the
  // whole import, even when every other entry is fine.
  for (const auto& [name, bytes] : entries) {
    if (name == kArchiveManifest || name == kArchiveSubgroups) continue;
    auto slash = name.find('/');
    std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if ((folder != "CONF" && folder != "DAT") || !PlainName(file)) {
      fail("unsafe entry name \"" + name + "\" (only CONF/<file> and DAT/<file> are taken)");
    }
    if (!allowed.count(folder + "/" + Key(file))) {
      fail("entry \"" + name + "\" is no file of contest " + result.contest_cbr);
    }
    fs::path dir = core::ResolveNoCase(home, folder);
    // The plan points into entries, which lives until the function returns.
    plan.push_back({core::ResolveNoCase(dir, file), &bytes});
  }

  // The subgroup definitions: only the contest's own section is taken.
  const std::string section = contest::SubgroupSection(result.contest_cbr);
  std::optional<Pairs> subgroups;
  if (auto it = entries.find(std::string(kArchiveSubgroups)); it != entries.end()) {
    if (!core::IsValidUtf8(it->second)) fail(std::string(kArchiveSubgroups) + ": not UTF-8 text");
    core::IniFile ini = core::IniFile::FromText(it->second);
    if (!ini.SectionExists(section)) fail(std::string(kArchiveSubgroups) + ": no section " + section);
    subgroups = ini.SectionValues(section);
  }
  fs::path settings_path = core::ResolveNoCase(home, "SOption.ini");
  core::IniFile settings(settings_path);
  // The subgroup section is rewritten only when it differs from the archive's. Only an already
  // existing section counts as a replacement that needs asking.
  bool subgroups_differ = subgroups && settings.SectionValues(section) != *subgroups;
  bool subgroups_replace = subgroups_differ && settings.SectionExists(section);

  std::vector<fs::path> replaced;
  std::vector<Planned> to_write;
  // A file identical to the archive's copy is neither written nor asked about, and a new file is
  // written without asking. Only an existing file with other content needs the prompter.
  for (const Planned& p : plan) {
    if (Exists(p.target)) {
      if (core::ReadFileBytes(p.target) == *p.bytes) continue;
      replaced.push_back(p.target);
    }
    to_write.push_back(p);
  }
  if (!replaced.empty() || subgroups_replace) {
    std::string list;
    for (const auto& p : replaced) list += "\n" + p.lexically_relative(home).string();
    if (subgroups_replace) list += "\nSOption.ini [" + section + "]";
    bool yes = prompter.Ask("Импорт соревнования",
                            "Соревнование \"" + result.contest_name + "\" (" + result.contest_cbr +
                                ") уже есть. Заменить файлы?" + list);
    if (!yes) return result;  // kDeclined, nothing written
  }

  // create_directories makes the target folder when the home folder lacks it.
  for (const Planned& p : to_write) {
    fs::create_directories(p.target.parent_path());
    core::WriteFileAtomic(p.target, *p.bytes);
    result.written.push_back(p.target);
  }
  if (subgroups_differ) {
    // The section is erased first so that keys missing from the archive do not survive.
    settings.EraseSection(section);
    for (const auto& [key, value] : *subgroups) settings.WriteString(section, key, value);
    settings.Save();
    result.written.push_back(settings_path);
    // SOption.ini is listed as replaced only when the contest already had a section there.
    if (subgroups_replace) replaced.push_back(settings_path);
  }
  result.replaced = std::move(replaced);
  result.status = ImportStatus::kImported;
  return result;
}

}  // namespace quillmar::workflow
