// Throughput of the chained mode on 64 MiB for both ciphers, beside OpenSSL's BF-CBC (EVP, legacy
// provider) over the same buffer. Prints the ratios the cipher suite aims at after the table.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "passfile/cipher.h"

namespace {

constexpr size_t kBufferSize = 64u << 20;

std::vector<uint8_t>& Buffer() {
  static std::vector<uint8_t> buffer = [] {
    std::vector<uint8_t> b(kBufferSize);
    uint32_t x = 2463534242u;
    for (auto& byte : b) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      byte = static_cast<uint8_t>(x);
    }
    return b;
  }();
  return buffer;
}

void Chained(benchmark::State& state, int algorithm, bool encrypt) {
  auto keyed = tw::KeyCipher(algorithm, "benchmark passphrase");
  auto& data = Buffer();
  for (auto _ : state) {
    keyed.Cipher->ResetChain();
    if (encrypt)
      keyed.Cipher->EncryptChained(data.data(), data.data(), data.size());
    else
      keyed.Cipher->DecryptChained(data.data(), data.data(), data.size());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void OpenSslBfCbc(benchmark::State& state, bool encrypt) {
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
  if (!legacy || !fallback) {
    state.SkipWithError("OpenSSL legacy provider not available");
    return;
  }
  EVP_CIPHER* bf = EVP_CIPHER_fetch(nullptr, "BF-CBC", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  tw::TKeyBlock key = tw::DeriveKeyBlock("benchmark passphrase");
  auto keyed = tw::KeyCipher(tw::kAlgorithmBlowfish, "benchmark passphrase");
  const unsigned char* iv = keyed.Cipher->InitialChain().data();
  if (!bf || !ctx || EVP_CipherInit_ex2(ctx, bf, nullptr, nullptr, encrypt, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    state.SkipWithError("BF-CBC not available");
    return;
  }
  auto& data = Buffer();
  for (auto _ : state) {
    EVP_CipherInit_ex2(ctx, nullptr, key.data(), iv, encrypt, nullptr);
    int outLength = 0;
    if (EVP_CipherUpdate(ctx, data.data(), &outLength, data.data(),
                         static_cast<int>(data.size())) != 1)
      state.SkipWithError("EVP_CipherUpdate failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(bf);
}

void BlowfishEncrypt(benchmark::State& s) { Chained(s, tw::kAlgorithmBlowfish, true); }
void BlowfishDecrypt(benchmark::State& s) { Chained(s, tw::kAlgorithmBlowfish, false); }
void IdeaEncrypt(benchmark::State& s) { Chained(s, tw::kAlgorithmIdea, true); }
void IdeaDecrypt(benchmark::State& s) { Chained(s, tw::kAlgorithmIdea, false); }
void OpenSslEncrypt(benchmark::State& s) { OpenSslBfCbc(s, true); }
void OpenSslDecrypt(benchmark::State& s) { OpenSslBfCbc(s, false); }

// Three repetitions each; the goals use the median.
BENCHMARK(BlowfishEncrypt)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(OpenSslEncrypt)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BlowfishDecrypt)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(OpenSslDecrypt)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(IdeaEncrypt)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(IdeaDecrypt)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

// Keeps the throughput of every run so that the goals can be printed at the end.
class GoalReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      auto bytes = run.counters.find("bytes_per_second");
      if (run.error_occurred || bytes == run.counters.end()) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration)
        samples_[name].push_back(bytes->second.value);
      else if (run.aggregate_name == "median")
        medians_[name] = bytes->second.value;
    }
  }

  void PrintGoals() {
    auto rate = [&](const std::string& name) {
      if (auto m = medians_.find(name); m != medians_.end()) return m->second;
      auto& v = samples_[name];
      if (v.empty()) return 0.0;
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    auto ratio = [&](const char* a, const char* b) {
      double y = rate(b);
      return y > 0 ? rate(a) / y : 0.0;
    };
    std::printf("\nGoals (median throughput ratios)\n");
    std::printf("  Blowfish chained encrypt / OpenSSL BF-CBC encrypt: %.2fx (goal >= 1.0x)\n",
                ratio("BlowfishEncrypt", "OpenSslEncrypt"));
    std::printf("  Blowfish chained decrypt / OpenSSL BF-CBC decrypt: %.2fx (goal >= 2.0x)\n",
                ratio("BlowfishDecrypt", "OpenSslDecrypt"));
    std::printf("  IDEA chained decrypt / IDEA chained encrypt:       %.2fx (goal >= 3.0x)\n",
                ratio("IdeaDecrypt", "IdeaEncrypt"));
  }

private:
  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoals();
  benchmark::Shutdown();
  return 0;
}
