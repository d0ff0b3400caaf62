// The key block, the chained mode with its tail rule, the verifier, and the cipher life cycle.
#include <gtest/gtest.h>

#include <botan/block_cipher.h>
#include <botan/hash.h>
#include <botan/hex.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lx/error.h"
#include "passfile/cipher.h"
#include "support/error_of.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testing_support::ErrorOf;

Bytes RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes b(size);
  for (auto& x : b)
    x = static_cast<uint8_t>(random());
  return b;
}

std::unique_ptr<tw::TDCP_blockcipher64> Keyed(int algorithm, const uint8_t* key) {
  auto cipher = tw::CreateCipher(algorithm);
  cipher->InitCipher(key, tw::kKeyBlockBits);
  return cipher;
}

std::unique_ptr<tw::TDCP_blockcipher64> Keyed(int algorithm, const lx::AnsiString& passphrase) {
  return Keyed(algorithm, tw::DeriveKeyBlock(passphrase).data());
}

Bytes Encrypt(tw::TDCP_blockcipher64& c, const Bytes& in) {
  Bytes out(in.size());
  c.EncryptChained(in.data(), out.data(), in.size());
  return out;
}

Bytes Decrypt(tw::TDCP_blockcipher64& c, const Bytes& in) {
  Bytes out(in.size());
  c.DecryptChained(in.data(), out.data(), in.size());
  return out;
}

Bytes Block(const tw::TDCP_blockcipher64::TBlock& b) { return {b.begin(), b.end()}; }

Bytes RawEncrypt(tw::TDCP_blockcipher64& c, const Bytes& block) {
  Bytes out(8);
  c.EncryptECB(block.data(), out.data());
  return out;
}

Bytes Xor(const Bytes& a, const Bytes& b, size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = a[i] ^ b[i];
  return out;
}

// The verifier computed straight from the library's primitives, following the format's rules: the
// SHA-1 key block padded with 0xFF, InitialChain = E(FF..FF), four chained blocks.
tw::TVerifier ReferenceVerifier(int algorithm, const lx::AnsiString& passphrase) {
  Bytes key(32, 0xFF);
  auto digest = Botan::HashFunction::create_or_throw("SHA-1")->process(
      std::string(lx::AnsiBytes(passphrase)));
  std::copy(digest.begin(), digest.end(), key.begin());
  auto cipher = Botan::BlockCipher::create_or_throw(algorithm == 0 ? "Blowfish" : "IDEA");
  cipher->set_key(key.data(), algorithm == 0 ? 32 : 16);
  Bytes chain(8, 0xFF);
  cipher->encrypt(chain);
  tw::TVerifier verifier;
  for (size_t i = 0; i < 32; i += 8) {
    for (size_t j = 0; j < 8; ++j)
      chain[j] ^= key[i + j];
    cipher->encrypt(chain);
    std::copy(chain.begin(), chain.end(), verifier.begin() + i);
  }
  return verifier;
}

const int kAlgorithms[] = {tw::kAlgorithmBlowfish, tw::kAlgorithmIdea};

} // namespace

TEST(ChainedMode, KeyBlockIsTheDigestPaddedWithFF) {
  auto block = tw::DeriveKeyBlock("abc");
  EXPECT_EQ(Botan::hex_encode(block.data(), 32),
            "A9993E364706816ABA3E25717850C26C9CD0D89DFFFFFFFFFFFFFFFFFFFFFFFF");
  auto empty = tw::DeriveKeyBlock("");
  EXPECT_EQ(Botan::hex_encode(empty.data(), 20), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
  // Passphrases hash as their single-byte characters.
  EXPECT_NE(tw::DeriveKeyBlock("\xE9"), tw::DeriveKeyBlock("\xC3\xA9"));
}

TEST(ChainedMode, VerifierMatchesAnIndependentComputation) {
  for (int algorithm : kAlgorithms)
    for (lx::AnsiString passphrase : {"", "a", "correct horse", "\xE9t\xE9 \xFF"}) {
      auto keyed = tw::KeyCipher(algorithm, passphrase);
      EXPECT_EQ(keyed.Verifier, ReferenceVerifier(algorithm, passphrase))
          << algorithm << " '" << lx::AnsiBytes(passphrase) << "'";
      EXPECT_EQ(keyed.Cipher->Chain(), keyed.Cipher->InitialChain());
    }
}

TEST(ChainedMode, InitialChainIsTheEncipheredOnesBlock) {
  for (int algorithm : kAlgorithms) {
    auto cipher = Keyed(algorithm, "pass");
    EXPECT_EQ(Block(cipher->InitialChain()), RawEncrypt(*cipher, Bytes(8, 0xFF)));
    EXPECT_EQ(cipher->Chain(), cipher->InitialChain());
  }
}

TEST(ChainedMode, ZeroLengthChangesNothing) {
  for (int algorithm : kAlgorithms) {
    auto cipher = Keyed(algorithm, "pass");
    Bytes buffer = {1, 2, 3};
    cipher->EncryptChained(buffer.data(), buffer.data(), 0);
    cipher->DecryptChained(buffer.data(), buffer.data(), 0);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3}));
    EXPECT_EQ(cipher->Chain(), cipher->InitialChain());
  }
}

TEST(ChainedMode, FiveBytesAreTheTailRuleAlone) {
  for (int algorithm : kAlgorithms) {
    auto cipher = Keyed(algorithm, "pass");
    Bytes data = {'h', 'e', 'l', 'l', 'o'};
    Bytes keystream = RawEncrypt(*cipher, Block(cipher->InitialChain()));
    Bytes enciphered = Encrypt(*cipher, data);
    EXPECT_EQ(enciphered, Xor(data, keystream, 5));
    EXPECT_EQ(cipher->Chain(), cipher->InitialChain()) << "the tail leaves the chain";

    auto fresh = Keyed(algorithm, "pass");
    EXPECT_EQ(Decrypt(*fresh, enciphered), data);
  }
}

TEST(ChainedMode, ThirteenBytesAreOneChainedBlockAndATailUnderItsCiphertext) {
  for (int algorithm : kAlgorithms) {
    auto cipher = Keyed(algorithm, "pass");
    Bytes data = RandomBytes(13, 7);
    Bytes first = RawEncrypt(*cipher, Xor(data, Block(cipher->InitialChain()), 8));
    Bytes tailKey = RawEncrypt(*cipher, first);
    Bytes expected = first;
    for (size_t i = 0; i < 5; ++i)
      expected.push_back(data[8 + i] ^ tailKey[i]);

    EXPECT_EQ(Encrypt(*cipher, data), expected);
    EXPECT_EQ(Block(cipher->Chain()), first);
    auto fresh = Keyed(algorithm, "pass");
    EXPECT_EQ(Decrypt(*fresh, expected), data);
    EXPECT_EQ(Block(fresh->Chain()), first);
  }
}

TEST(ChainedMode, PiecesInSeveralCallsEqualOneCall) {
  const Bytes data = RandomBytes(8192 + 8192 + 100, 11);
  for (int algorithm : kAlgorithms) {
    SCOPED_TRACE(algorithm);
    auto whole = Keyed(algorithm, "pieces");
    Bytes expected = Encrypt(*whole, data);

    auto pieces = Keyed(algorithm, "pieces");
    Bytes buffer = data; // in place, as the file encryption does it
    for (size_t at : {size_t{0}, size_t{8192}, size_t{16384}})
      pieces->EncryptChained(buffer.data() + at, buffer.data() + at,
                             std::min<size_t>(8192, data.size() - at));
    EXPECT_EQ(buffer, expected);

    // Deciphering in place, in odd whole-block pieces, and in one call.
    auto back = Keyed(algorithm, "pieces");
    for (size_t at = 0, piece = 8; at < buffer.size(); at += piece, piece = piece * 3 + 8) {
      size_t n = std::min(piece, buffer.size() - at);
      back->DecryptChained(buffer.data() + at, buffer.data() + at, n);
    }
    EXPECT_EQ(buffer, data);
    auto once = Keyed(algorithm, "pieces");
    EXPECT_EQ(Decrypt(*once, expected), data);
  }
}

// Deciphering checked against the library's raw block transform, P[i] = D(C[i]) xor C[i - 1]
// with C[-1] = InitialChain, over one block (where the block before is the chain alone), a
// stretch boundary and a tail; in place and into a separate buffer.
TEST(ChainedMode, DecipherMatchesTheRawBlockTransformInPlaceAndApart) {
  const tw::TKeyBlock key = tw::DeriveKeyBlock("decipher");
  for (int algorithm : kAlgorithms) {
    auto reference = Botan::BlockCipher::create_or_throw(algorithm == 0 ? "Blowfish" : "IDEA");
    reference->set_key(key.data(), algorithm == 0 ? 32 : 16);
    for (size_t size : {size_t{8}, size_t{9}, size_t{16}, size_t{512 * 8}, size_t{513 * 8 + 3}}) {
      SCOPED_TRACE(testing::Message() << algorithm << " " << size);
      const Bytes cipherText = RandomBytes(size, static_cast<unsigned>(size));
      Bytes expected(size);
      Bytes previous = Block(Keyed(algorithm, key.data())->InitialChain());
      size_t at = 0;
      for (; at + 8 <= size; at += 8) {
        Bytes block(cipherText.begin() + at, cipherText.begin() + at + 8);
        Bytes plain = block;
        reference->decrypt(plain);
        std::copy_n(Xor(plain, previous, 8).begin(), 8, expected.begin() + at);
        previous = block;
      }
      Bytes keystream = previous;
      reference->encrypt(keystream);
      for (size_t i = 0; at + i < size; ++i)
        expected[at + i] = cipherText[at + i] ^ keystream[i];

      auto apart = Keyed(algorithm, key.data());
      EXPECT_EQ(Decrypt(*apart, cipherText), expected);
      EXPECT_EQ(Block(apart->Chain()), previous);
      auto inPlace = Keyed(algorithm, key.data());
      Bytes buffer = cipherText;
      inPlace->DecryptChained(buffer.data(), buffer.data(), size);
      EXPECT_EQ(buffer, expected);
      EXPECT_EQ(Block(inPlace->Chain()), previous);
    }
  }
}

TEST(ChainedMode, ResetChainStartsOverFromTheInitialChain) {
  for (int algorithm : kAlgorithms) {
    auto cipher = Keyed(algorithm, "pass");
    Bytes data = RandomBytes(40, 3);
    Bytes first = Encrypt(*cipher, data);
    EXPECT_NE(Encrypt(*cipher, data), first);
    cipher->ResetChain();
    EXPECT_EQ(Encrypt(*cipher, data), first);
  }
}

TEST(ChainedMode, IdeaKeysOnlyBytesZeroToFifteenButVerifiesTheWholeBlock) {
  tw::TKeyBlock a = tw::DeriveKeyBlock("same start");
  tw::TKeyBlock b = a;
  for (size_t i = 16; i < 32; ++i)
    b[i] = static_cast<uint8_t>(i);
  auto ca = Keyed(tw::kAlgorithmIdea, a.data());
  auto cb = Keyed(tw::kAlgorithmIdea, b.data());
  EXPECT_EQ(ca->InitialChain(), cb->InitialChain());
  Bytes data = RandomBytes(29, 5);
  EXPECT_EQ(Encrypt(*ca, data), Encrypt(*cb, data));
  ca->ResetChain();
  cb->ResetChain();
  EXPECT_NE(tw::MakeVerifier(*ca, a), tw::MakeVerifier(*cb, b));

  // Blowfish keys all 32 bytes.
  auto fa = Keyed(tw::kAlgorithmBlowfish, a.data());
  auto fb = Keyed(tw::kAlgorithmBlowfish, b.data());
  EXPECT_NE(fa->InitialChain(), fb->InitialChain());
}

TEST(ChainedMode, VerifiersProveThePassphrase) {
  auto one = tw::KeyCipher(tw::kAlgorithmBlowfish, "secret");
  auto two = tw::KeyCipher(tw::kAlgorithmBlowfish, "secret");
  EXPECT_EQ(one.Verifier, two.Verifier);
  EXPECT_TRUE(tw::VerifierMatches(one.Verifier, two.Verifier.data()));
  EXPECT_NE(tw::KeyCipher(tw::kAlgorithmIdea, "secret").Verifier, one.Verifier);
  auto other = tw::KeyCipher(tw::kAlgorithmBlowfish, "Secret");
  EXPECT_FALSE(tw::VerifierMatches(one.Verifier, other.Verifier.data()));
  tw::TVerifier lastByte = one.Verifier;
  lastByte[31] ^= 1;
  EXPECT_FALSE(tw::VerifierMatches(one.Verifier, lastByte.data()));
}

TEST(ChainedMode, BurntAndFreshCiphersRefuseWork) {
  for (int algorithm : kAlgorithms) {
    const std::string expected =
        algorithm == 0 ? "Blowfish: Not initialized" : "IDEA: Not initialized";
    auto fresh = tw::CreateCipher(algorithm);
    EXPECT_FALSE(fresh->Initialized());
    uint8_t buffer[16] = {};
    EXPECT_EQ(ErrorOf([&] { fresh->EncryptChained(buffer, buffer, 16); }), expected);

    auto keyed = tw::KeyCipher(algorithm, "pass");
    auto& cipher = *keyed.Cipher;
    cipher.EncryptChained(buffer, buffer, 16);
    cipher.BurnCipher();
    EXPECT_FALSE(cipher.Initialized());
    EXPECT_EQ(Block(cipher.InitialChain()), Bytes(8, 0xFF));
    EXPECT_EQ(Block(cipher.Chain()), Bytes(8, 0xFF));
    EXPECT_EQ(ErrorOf([&] { cipher.EncryptChained(buffer, buffer, 16); }), expected);
    EXPECT_EQ(ErrorOf([&] { cipher.DecryptChained(buffer, buffer, 0); }), expected);
    EXPECT_EQ(ErrorOf([&] { cipher.ResetChain(); }), expected);

    // Keying again brings it back exactly as a new cipher.
    auto key = tw::DeriveKeyBlock("again");
    cipher.InitCipher(key.data(), tw::kKeyBlockBits);
    auto reference = Keyed(algorithm, key.data());
    EXPECT_EQ(cipher.InitialChain(), reference->InitialChain());
  }
}

TEST(ChainedMode, RekeyingBurnsTheOldKey) {
  auto cipher = Keyed(tw::kAlgorithmBlowfish, "first");
  auto key = tw::DeriveKeyBlock("second");
  cipher->InitCipher(key.data(), tw::kKeyBlockBits);
  EXPECT_EQ(cipher->InitialChain(), Keyed(tw::kAlgorithmBlowfish, "second")->InitialChain());
}

TEST(ChainedMode, HashRefusesUseWithoutInit) {
  tw::TDCP_sha1 hash;
  uint8_t digest[20];
  EXPECT_EQ(ErrorOf([&] { hash.UpdateStr("x"); }), "SHA1: Not initialized");
  EXPECT_EQ(ErrorOf([&] { hash.Final(digest); }), "SHA1: Not initialized");
  hash.Init();
  hash.UpdateStr("x");
  hash.Final(digest);
  EXPECT_EQ(ErrorOf([&] { hash.UpdateStr("x"); }), "SHA1: Not initialized");
}

TEST(ChainedMode, UnknownAlgorithmNamesNoCipher) {
  EXPECT_FALSE(tw::IsKnownAlgorithm(2));
  EXPECT_THROW(tw::CreateCipher(2), lx::Error);
  EXPECT_STREQ(tw::kAlgorithmNames[0], "Blowfish");
  EXPECT_STREQ(tw::kAlgorithmNames[1], "Idea");
}
