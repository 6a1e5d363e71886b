#pragma once
// Called after a file write has finished (renamed into place). On the
// desktop the write is already durable; in the browser the files live in
// memory until they are copied to IndexedDB, which this starts.
namespace Engine {
void StorageWritten();
}
