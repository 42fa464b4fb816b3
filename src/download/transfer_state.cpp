#include "download/transfer_state.h"

namespace prereq {
namespace {

void CloseWithoutCallback(Internet& internet, OwnedInternetHandle* owned) {
  const InternetHandle handle = owned->Release();
  if (handle == 0) return;
  internet.SetStatusCallback(handle, false);
  internet.CloseHandle(handle);
}

}  // namespace

void TransferState::CloseCurrent() { async.CloseAndWait(current.Release()); }

void TransferState::CloseConnection() {
  if (connection) async.AwaitAbandonedCall();
  CloseWithoutCallback(platform.internet, &connection);
}

void TransferState::CloseRoot() {
  if (root) async.AwaitAbandonedCall();
  CloseWithoutCallback(platform.internet, &root);
}

}  // namespace prereq
