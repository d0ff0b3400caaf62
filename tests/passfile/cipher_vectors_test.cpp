// The primitives against published test vectors, and the hand-written Blowfish against the
// library's implementation.
#include <gtest/gtest.h>

#include <botan/block_cipher.h>
#include <botan/hex.h>

#include <random>
#include <string>
#include <vector>

#include "lx/error.h"
#include "passfile/cipher.h"

namespace {

std::vector<uint8_t> Hex(const std::string& hex) { return Botan::hex_decode(hex); }
std::string ToHex(const uint8_t* data, size_t size) { return Botan::hex_encode(data, size); }

std::string Sha1Hex(const std::string& message, int repeat = 1) {
  tw::TDCP_sha1 hash;
  hash.Init();
  for (int i = 0; i < repeat; ++i)
    hash.UpdateStr(message);
  uint8_t digest[tw::TDCP_sha1::DigestSize];
  hash.Final(digest);
  return ToHex(digest, sizeof digest);
}

// Raw block encipherment through the cipher interface, with a key of any length.
std::string Encipher(int algorithm, const std::string& keyHex, const std::string& plainHex) {
  auto cipher = tw::CreateCipher(algorithm);
  auto key = Hex(keyHex);
  cipher->InitCipher(key.data(), key.size() * 8);
  auto block = Hex(plainHex);
  uint8_t out[8];
  cipher->EncryptECB(block.data(), out);
  uint8_t back[8];
  cipher->DecryptECB(out, back);
  EXPECT_EQ(ToHex(back, 8), plainHex) << "decipher of " << keyHex;
  return ToHex(out, 8);
}

} // namespace

// FIPS 180-1, Appendices A, B and C.
TEST(CipherVectors, Sha1Fips180Examples) {
  EXPECT_EQ(Sha1Hex("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
  EXPECT_EQ(Sha1Hex(std::string(1000, 'a'), 1000), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
  // The empty message, which an empty passphrase hashes.
  EXPECT_EQ(Sha1Hex(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

// Eric Young's Blowfish test data, as published with the algorithm's reference material: the
// fixed-key (8-byte key) ECB set.
TEST(CipherVectors, BlowfishFixedKeySet) {
  struct Case {
    const char *key, *plain, *cipher;
  };
  const Case cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
      {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
      {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
      {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
      {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
      {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
      {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
      {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
      {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
      {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
      {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
      {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
      {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
      {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
      {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
      {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
      {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
      {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
      {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
      {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
      {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
      {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
      {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
      {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
      {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Encipher(tw::kAlgorithmBlowfish, c.key, c.plain), c.cipher) << c.key;
}

// Eric Young's variable-key set: the first 1 to 24 bytes of one key, one plaintext.
TEST(CipherVectors, BlowfishVariableKeySet) {
  const std::string key = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
  const char* expected[] = {
      "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
      "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
      "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
      "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
      "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
      "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
  };
  for (size_t bytes = 1; bytes <= 24; ++bytes)
    EXPECT_EQ(Encipher(tw::kAlgorithmBlowfish, key.substr(0, 2 * bytes), "FEDCBA9876543210"),
              expected[bytes - 1])
        << bytes << "-byte key";
}

// X. Lai, "On the Design and Security of Block Ciphers" (1992), the example of the thesis; and the
// NESSIE project's IDEA test vectors (set 1 vector 0, set 3 vectors 0 and "00..0F", set 4
// vector 0).
TEST(CipherVectors, IdeaPublishedVectors) {
  struct Case {
    const char *key, *plain, *cipher;
  };
  const Case cases[] = {
      {"00010002000300040005000600070008", "0000000100020003", "11FBED2B01986DE5"},
      {"80000000000000000000000000000000", "0000000000000000", "B1F5F7F87901370F"},
      {"00000000000000000000000000000000", "0000000000000000", "0001000100000000"},
      {"000102030405060708090A0B0C0D0E0F", "0011223344556677", "F526AB9A62C0D258"},
      {"2BD6459F82C5B300952C49104881FF48", "EA024714AD5C4D84", "C8FB51D3516627A8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Encipher(tw::kAlgorithmIdea, c.key, c.plain), c.cipher) << c.key;
}

// The hand-written Blowfish agrees with the library's over random keys of every length and over
// many blocks, where deciphering takes its multi-block path.
TEST(CipherVectors, BlowfishMatchesLibraryImplementation) {
  std::mt19937 random(1234);
  auto reference = Botan::BlockCipher::create_or_throw("Blowfish");
  for (size_t keyBytes = 1; keyBytes <= tw::TDCP_blowfish::MaxKeyBytes; ++keyBytes) {
    std::vector<uint8_t> key(keyBytes), data(8 * 37);
    for (auto& b : key)
      b = static_cast<uint8_t>(random());
    for (auto& b : data)
      b = static_cast<uint8_t>(random());
    reference->set_key(key);

    tw::TDCP_blowfish ours;
    ours.InitCipher(key.data(), keyBytes * 8);
    std::vector<uint8_t> expected = data;
    reference->encrypt_n(expected.data(), expected.data(), data.size() / 8);
    std::vector<uint8_t> got(data.size());
    for (size_t i = 0; i < data.size(); i += 8)
      ours.EncryptECB(&data[i], &got[i]);
    ASSERT_EQ(got, expected) << keyBytes << "-byte key";

    // Chained deciphering of the library's chained enciphering, from our initial chain.
    std::vector<uint8_t> chained(data.size());
    uint8_t chain[8];
    std::copy(ours.InitialChain().begin(), ours.InitialChain().end(), chain);
    for (size_t i = 0; i < data.size(); i += 8) {
      for (int j = 0; j < 8; ++j)
        chain[j] ^= data[i + j];
      reference->encrypt(chain);
      std::copy(chain, chain + 8, &chained[i]);
    }
    std::vector<uint8_t> ourChained(data.size());
    ours.EncryptChained(data.data(), ourChained.data(), data.size());
    ASSERT_EQ(ourChained, chained);
    ours.ResetChain();
    ours.DecryptChained(chained.data(), got.data(), chained.size());
    ASSERT_EQ(got, data) << keyBytes << "-byte key";
  }
}

TEST(CipherVectors, BlowfishRefusesKeySizesOutsideItsRange) {
  tw::TDCP_blowfish cipher;
  uint8_t key[57] = {};
  for (size_t bits : {0, 57 * 8}) {
    try {
      cipher.InitCipher(key, bits);
      ADD_FAILURE() << bits << " bits accepted";
    } catch (const lx::Error& e) {
      EXPECT_STREQ(e.what(), "Blowfish: Invalid key size");
    }
  }
  EXPECT_FALSE(cipher.Initialized());
}
