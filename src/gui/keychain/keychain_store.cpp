/*
 * Keeps passwords in the system keyring through QtKeychain, with one synchronous job per call.
 * Each method builds its job for the service, lets RunJob wait for it, then maps the result: a
 * missing entry gives nullopt from Get and counts as no error for Erase, and any other failure
 * throws SecretStoreError with the keyring's message.
 */
#include "gui/keychain/keychain_store.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace quillmar::gui {

namespace {

// Runs a keyring job to its end. The job never falls back to a plain file: a password must
// not land on disk unencrypted.
void RunJob(QKeychain::Job& job, std::string_view key) {
  // The job is the caller's stack object, so it must not delete itself when it finishes.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
  QEventLoop loop;
  // Connected before start, so the loop ends even if the job finishes during start.
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
}

[[noreturn]] void Fail(const QKeychain::Job& job) {
  throw app::SecretStoreError("Хранилище паролей недоступно: " + job.errorString().toStdString());
}

}  // namespace

std::optional<std::string> KeychainSecretStore::Get(std::string_view key) {
  QKeychain::ReadPasswordJob job(service_);
  RunJob(job, key);
  if (job.error() == QKeychain::EntryNotFound) return std::nullopt;
  if (job.error() != QKeychain::NoError) Fail(job);
  return job.textData().toStdString();
}

void KeychainSecretStore::Set(std::string_view key, std::string_view secret) {
  QKeychain::WritePasswordJob job(service_);
  job.setTextData(QString::fromUtf8(secret.data(), static_cast<qsizetype>(secret.size())));
  RunJob(job, key);
  if (job.error() != QKeychain::NoError) Fail(job);
}

void KeychainSecretStore::Erase(std::string_view key) {
  QKeychain::DeletePasswordJob job(service_);
  RunJob(job, key);
  if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) Fail(job);
}

}  // namespace quillmar::gui
