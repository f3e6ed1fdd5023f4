// The licence database at the size of the FCC's real amateur set: 1.5 million EN records with
// their HD and AM records (a twentieth of the callsigns with a second, expired licence, as
// the real files have), generated in the FCC's layout into a folder of its own. A full import
// of them is timed once from the files and once from their zip, as the FCC serves them, with
// the process's peak memory and the database's size beside the EN and AM text; then the
// lookups are timed one by one (the median) and as a benchmark.
//     build-bench/bench/licence_bench [--records N] [--keep DIR]
// --keep leaves the folder (its licences.sqlite serves bench/key_instructions.sh).
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "licences/licence_database.h"
#include "licences/licence_import.h"

namespace {

long records = 1500000;
std::string folder;
bool keep = false;
std::unique_ptr<licences::LicenceDatabase> database;
std::vector<std::string> calls;

const char* const prefixes[] = {"K", "N", "W", "KA", "KB", "KC", "KD", "KE", "KF", "KG", "KI",
                                "KJ", "KK", "KM", "KN", "KO", "WA", "WB", "WD", "NA", "AA", "AB"};
constexpr int prefix_count = sizeof prefixes / sizeof prefixes[0];

// The n-th callsign: a prefix, a digit and a suffix of two or three letters.
std::string callsign(long n) {
  std::string call = prefixes[n % prefix_count];
  n /= prefix_count;
  call += static_cast<char>('0' + n % 10);
  n /= 10;
  call += static_cast<char>('A' + n % 26);
  call += static_cast<char>('A' + (n / 26) % 26);
  if (n >= 26 * 26) call += static_cast<char>('A' + (n / 676) % 26);
  return call;
}

struct Writer {
  explicit Writer(const std::string& path) : file(std::fopen(path.c_str(), "wb")) {
    if (!file) std::perror(path.c_str()), std::exit(1);
  }
  ~Writer() { std::fclose(file); }
  void line(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file); }
  std::FILE* file;
};

void generate() {
  static const char* first[] = {"JOHN", "MARY", "ROBERT", "PATRICIA", "MICHAEL", "LINDA",
                                "WILLIAM", "BARBARA", "DAVID", "ELIZABETH"};
  static const char* last[] = {"SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "GARCIA",
                               "MILLER", "DAVIS", "RODRIGUEZ", "MARTINEZ"};
  static const char* city[] = {"PEORIA", "SPRINGFIELD", "COLUMBUS", "FRANKLIN", "GREENVILLE",
                               "BRISTOL", "CLINTON", "FAIRVIEW", "SALEM", "MADISON"};
  static const char* state[] = {"IL", "OH", "TX", "CA", "NY", "FL", "PA", "MI", "GA", "NC"};
  static const char classes[] = "EGTAPN";
  Writer en(folder + "/EN.dat"), hd(folder + "/HD.dat"), am(folder + "/AM.dat");
  char buffer[512];
  long usi = 1000000;
  for (long n = 0; n < records; ++n) {
    std::string call = callsign(n);
    bool second = n % 20 == 0;  // an old, expired licence of the same callsign first
    for (int copy = second ? 0 : 1; copy < 2; ++copy) {
      ++usi;
      const char* f = first[n % 10];
      const char* l = last[(n / 10) % 10];
      std::snprintf(buffer, sizeof buffer,
                    "EN|%ld|||%s|L|L%08ld|%s, %s %c|%s|%c|%s|||||%ld %s ST|%s|%s|%05ld|||000|%010ld|I|"
                    "||||||\r\n",
                    usi, call.c_str(), usi, l, f, 'A' + static_cast<int>(n % 26), f,
                    'A' + static_cast<int>(n % 26), l, n % 9999 + 1, last[n % 10], city[n % 10],
                    state[(n / 7) % 10], n % 99999, usi * 7 % 9999999999);
      en.line(buffer);
      std::snprintf(buffer, sizeof buffer,
                    "HD|%ld|||%s|%s|HA|05/01/%d|05/01/%d|%s|||||||||||||||||||||||||||||||||"
                    "05/01/%d|05/01/%d||||||||||||||||\r\n",
                    usi, call.c_str(), copy == 0 ? "E" : "A", copy == 0 ? 2010 : 2022,
                    copy == 0 ? 2020 : 2032, "", copy == 0 ? 2010 : 2022, copy == 0 ? 2010 : 2022);
      hd.line(buffer);
      std::snprintf(buffer, sizeof buffer, "AM|%ld|||%s|%c|D|%ld||||||||||\r\n", usi, call.c_str(),
                    classes[n % 6], n % 10 + 1);
      am.line(buffer);
    }
  }
}

std::uintmax_t size_of(const std::string& name) { return std::filesystem::file_size(folder + "/" + name); }

// The three files in one zip archive, deflated, as l_amat.zip holds them.
void pack() {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, (folder + "/l_amat.zip").c_str());
  std::vector<char> buffer(1 << 20);
  for (const char* name : {"AM.dat", "EN.dat", "HD.dat"}) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name);
    archive_entry_set_size(entry, static_cast<la_int64_t>(size_of(name)));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(a, entry);
    std::FILE* in = std::fopen((folder + "/" + name).c_str(), "rb");
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
      archive_write_data(a, buffer.data(), got);
    std::fclose(in);
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

void import_once(const std::vector<std::string>& files, const char* what) {
  auto start = std::chrono::steady_clock::now();
  licences::ImportSummary summary = licences::import_licences(
      {files, folder + "/licences.sqlite", false, nullptr, nullptr});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double text = static_cast<double>(size_of("EN.dat") + size_of("AM.dat"));
  double db = static_cast<double>(size_of("licences.sqlite"));
  std::printf("full import from %s: %llu records read, %llu licences, %.1f s (limit 30 s)\n",
              what, static_cast<unsigned long long>(summary.records),
              static_cast<unsigned long long>(summary.licences), seconds);
  std::printf("peak memory of the process: %.0f MB (limit 200 MB)\n", usage.ru_maxrss / 1024.0);
  std::printf("database %.0f MB, EN and AM text %.0f MB: %.2f times (limit 1.5)\n", db / 1e6,
              text / 1e6, db / text);
}

void lookup_median() {
  std::mt19937 random(23);
  std::vector<double> times;
  for (int i = 0; i < 100000; ++i) {
    std::string call = callsign(static_cast<long>(random() % records));
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(database->look_up(call));
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  std::printf("lookup median over 100000 random callsigns: %.2f us (limit 20 us)\n",
              times[times.size() / 2]);
}

void BM_LookUpFound(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(database->look_up(calls[i++ % calls.size()]));
}
BENCHMARK(BM_LookUpFound);

void BM_LookUpMissing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(database->look_up("WZ9ZZZ"));
}
BENCHMARK(BM_LookUpMissing);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
      records = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      folder = argv[++i];
      keep = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (folder.empty()) {
    char name[] = "/tmp/tallynet-licence-bench-XXXXXX";
    folder = mkdtemp(name);
  }
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder + "/licences.sqlite");
  generate();
  import_once({folder + "/EN.dat", folder + "/HD.dat", folder + "/AM.dat"}, "the files");
  pack();
  import_once({folder + "/l_amat.zip"}, "the zip");
  database = licences::LicenceDatabase::open(folder + "/licences.sqlite");
  for (long n = 0; n < 1000; ++n) calls.push_back(callsign(n * 997 % records));
  lookup_median();
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  database.reset();
  if (!keep) std::filesystem::remove_all(folder);
  return 0;
}
