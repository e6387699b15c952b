// SPDX-License-Identifier: GPL-3.0-or-later
// The page's memory across reloads, in the browser's own IndexedDB: the snapshot the editor
// took (its name and bytes) and the edited block after each change. Nothing of it leaves the
// computer. What is read back is checked as any input: another page of the same origin, or an
// older version, may have written it.
'use strict';

(function () {
  const DatabaseName = 'mapedit';
  const StoreName = 'session';

  // Longer names than a file system takes are no file's.
  const LongestName = 255;

  function isRecord(value) {
    return typeof value === 'object' && value !== null && !Array.isArray(value);
  }

  function isSnapshot(snapshot, limits) {
    return isRecord(snapshot) && typeof snapshot.name === 'string' && snapshot.name.length > 0 &&
      snapshot.name.length <= LongestName && !/[/\0]/.test(snapshot.name) &&
      snapshot.bytes instanceof Uint8Array && snapshot.bytes.length > 0 &&
      snapshot.bytes.length <= limits.mostBytes;
  }

  function isWork(work, limits) {
    return isRecord(work) && typeof work.name === 'string' && work.block instanceof Uint8Array &&
      work.block.length === limits.blockSize && Number.isInteger(work.cells) && work.cells >= 0 &&
      work.cells <= limits.blockSize && typeof work.saved === 'boolean';
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  class WorkStore {
    constructor(db) {
      this.db = db;
      // One write at a time, the newest work waiting behind it ({work}, written in its turn):
      // a burst of edits costs one write after the one under way, and the last edit is never
      // lost.
      this.writing = null;
      this.waitingWork = null;
      // Told of each write's failure, and with null of the next write that succeeds.
      this.onTrouble = () => {};
    }

    // The store, or null where the browser keeps none (a private window may refuse).
    static async open() {
      if (!window.indexedDB) return null;
      try {
        const opening = indexedDB.open(DatabaseName, 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore(StoreName);
        return new WorkStore(await request(opening));
      } catch (failure) {
        return null;
      }
    }

    transaction(mode, work) {
      const t = this.db.transaction(StoreName, mode);
      const result = work(t.objectStore(StoreName));
      return new Promise((resolve, reject) => {
        t.oncomplete = () => resolve(result);
        t.onerror = t.onabort = () => reject(t.error);
      });
    }

    // {snapshot: {name, bytes}, work: {name, block, cells, saved}} as last kept, or null; or
    // {dropped: true} when what was kept is not such (`limits`: mostBytes of a snapshot, the
    // blockSize), which is then forgotten.
    async read(limits) {
      const got = {};
      await this.transaction('readonly', (store) => {
        for (const key of ['snapshot', 'work'])
          store.get(key).onsuccess = (event) => { got[key] = event.target.result; };
      });
      if (got.snapshot === undefined && got.work === undefined) return null;
      const work = got.work === undefined || isWork(got.work, limits);
      if (!isSnapshot(got.snapshot, limits) || !work || (got.work && got.work.name !== got.snapshot.name)) {
        this.forget();
        return { dropped: true };
      }
      return got;
    }

    // A snapshot newly taken: the work on the one before it is forgotten, and so is any of
    // that work still waiting to be written.
    keepSnapshot(name, bytes) {
      this.dropWaitingWork();
      return this.after(() => this.transaction('readwrite', (store) => {
        store.put({ name, bytes }, 'snapshot');
        store.delete('work');
      }));
    }

    keepWork(work) {
      const waiting = this.waitingWork;
      if (waiting) {
        waiting.work = work;
        return this.writing;
      }
      const slot = { work };
      this.waitingWork = slot;
      return this.after(() => {
        if (this.waitingWork === slot) this.waitingWork = null;
        if (slot.work === null) return undefined;
        return this.transaction('readwrite', (store) => store.put(slot.work, 'work'));
      });
    }

    // Work waiting to be written that is to be forgotten.
    dropWaitingWork() {
      if (this.waitingWork) this.waitingWork.work = null;
      this.waitingWork = null;
    }

    forget() {
      this.dropWaitingWork();
      return this.after(() => this.transaction('readwrite', (store) => store.clear()));
    }

    after(write) {
      const previous = this.writing || Promise.resolve();
      const next = previous.catch(() => {}).then(write);
      this.writing = next;
      next.then(() => this.onTrouble(null), (failure) => {
        console.warn('mapedit could not keep its work: ' + failure);
        this.onTrouble(failure);
      }).finally(() => { if (this.writing === next) this.writing = null; });
      return next;
    }

    // Until everything asked for is written.
    async idle() {
      while (this.writing) await this.writing.catch(() => {});
    }
  }

  window.MapeditWorkStore = WorkStore;
})();
