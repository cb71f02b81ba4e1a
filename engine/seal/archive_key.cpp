// SPDX-License-Identifier: MIT
#include "engine/seal/archive_key.h"

#include <sodium.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/work/thread_group.h"

namespace seal {

namespace {

// crypto_kdf's context, and the subkeys' numbers under it.
constexpr char KdfContext[crypto_kdf_CONTEXTBYTES + 1] = "Quillpak";
// Each number yields a different subkey from the same master key. Changing one would change that
// key, and archives sealed before would no longer open.
constexpr std::uint64_t BlockSubkey = 1;
constexpr std::uint64_t IndexSubkey = 2;
constexpr std::uint64_t WordsSubkey = 3;
constexpr std::size_t SubkeyCount = 3;
// How often the waiting thread asks whether to stop.
constexpr std::chrono::milliseconds StopPoll(20);

// The libsodium calls take the master key and the salt as bare pointers with no length, so a size
// mismatch would go unnoticed at run time.
static_assert(KeySize == crypto_kdf_KEYBYTES, "the master key feeds crypto_kdf");
static_assert(SaltSize == crypto_pwhash_SALTBYTES, "Argon2's salt");

bool Initialized()
{
    // sodium_init gives 1 when the library was already set up, so only a negative result is a
    // failure. The static runs it once, even when threads arrive together.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// One derivation, shared by the thread that runs it and the one that waits: whichever
// leaves last frees it, and the password and the key are zeroed as they go.
struct SharedDerivation {
    // Holds its own copy of the password, because after a stop the derivation may outlive the
    // caller's text. An empty password still gets one byte, so that null means only that the
    // allocation failed.
    explicit SharedDerivation(std::string_view text)
        : passwordLength(text.size()),
          password(static_cast<char*>(sodium_malloc(text.empty() ? 1 : text.size())))
    {
        if (password)
            text.copy(password, text.size());
    }
    ~SharedDerivation()
    {
        if (password)
            sodium_free(password);  // zeroes it
        if (master) {
            sodium_free(master);
        }
    }
    // A copy would free the same two buffers a second time.
    SharedDerivation(const SharedDerivation&) = delete;
    SharedDerivation& operator=(const SharedDerivation&) = delete;

    std::size_t passwordLength;
    char* password;
    unsigned char* master = static_cast<unsigned char*>(sodium_malloc(KeySize));
    std::mutex mutex;
    std::condition_variable done;
    // finished and derived are written and read under mutex; derived means something only once
    // finished is true.
    bool finished = false;
    bool derived = false;
};

}  // namespace

bool Available()
{
    return true;
}

Salt RandomSalt()
{
    Salt salt;
    if (Initialized())
        randombytes_buf(salt.bytes, sizeof salt.bytes);
    return salt;
}

ArchiveKey::ArchiveKey()
{
    // When this fails, keys stays null and Ready() is false; SetFrom and the key getters need a
    // ready object.
    if (Initialized())
        keys = static_cast<unsigned char*>(sodium_malloc(SubkeyCount * KeySize));
}

ArchiveKey::~ArchiveKey()
{
    if (keys)
        sodium_free(keys);
}

void ArchiveKey::SetFrom(const unsigned char* master)
{
    crypto_kdf_derive_from_key(keys, KeySize, BlockSubkey, KdfContext, master);
    crypto_kdf_derive_from_key(keys + KeySize, KeySize, IndexSubkey, KdfContext, master);
    crypto_kdf_derive_from_key(keys + 2 * KeySize, KeySize, WordsSubkey, KdfContext, master);
}

// Derives on the calling thread, with no way to stop it. master needs room for KeySize bytes.
bool DerivePasswordKey(std::string_view password, const Salt& salt,
                       const KdfParameters& parameters, unsigned char* master)
{
    return Initialized() &&
           crypto_pwhash(master, KeySize, password.data(), password.size(), salt.bytes,
                         parameters.passes, static_cast<std::size_t>(parameters.memoryBytes),
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// key is assigned only on Derived; after Stopped or Failed it keeps what it held.
Derivation DeriveArchiveKey(std::string_view password, const Salt& salt,
                            const KdfParameters& parameters, const std::atomic<bool>& stopFlag,
                            std::unique_ptr<ArchiveKey>& key)
{
    if (!Initialized() || !Acceptable(parameters))
        return Derivation::Failed;
    auto shared = std::make_shared<SharedDerivation>(password);
    // All buffers are obtained before the thread starts, so a lack of memory for them shows before
    // the costly derivation.
    auto made = std::make_unique<ArchiveKey>();
    if (!shared->password || !shared->master || !made->Ready())
        return Derivation::Failed;
    // The captures are copies, and the shared pointer keeps the buffers alive if the waiting
    // thread leaves first. The derivation runs without the mutex, so the waiting thread can go on
    // polling.
    StartUnjoined([shared, salt, parameters] {
        const bool derived =
            crypto_pwhash(shared->master, KeySize, shared->password, shared->passwordLength,
                          salt.bytes, parameters.passes,
                          static_cast<std::size_t>(parameters.memoryBytes),
                          crypto_pwhash_ALG_ARGON2ID13) == 0;
        sodium_memzero(shared->password, shared->passwordLength);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->derived = derived;
        shared->finished = true;
        shared->done.notify_all();
    });

    std::unique_lock<std::mutex> lock(shared->mutex);
    // wait_for releases the mutex while it sleeps and returns on the notice or after StopPoll;
    // testing finished again makes an early wake harmless. A derivation already finished wins over
    // a stop request.
    while (!shared->finished) {
        if (stopFlag.load(std::memory_order_relaxed))
            return Derivation::Stopped;
        shared->done.wait_for(lock, StopPoll);
    }
    if (!shared->derived)
        return Derivation::Failed;
    made->SetFrom(shared->master);
    // The subkeys are all that is needed from here on, so the master key is wiped at once.
    sodium_memzero(shared->master, KeySize);
    key = std::move(made);
    return Derivation::Derived;
}

}  // namespace seal
