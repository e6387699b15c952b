// SPDX-License-Identifier: GPL-3.0-or-later
// The page's memory across reloads, in the browser's own IndexedDB: the chosen snapshot (its
// name and bytes) and the edited block after each change. Nothing of it leaves the computer.
'use strict';

(function () {
  const DatabaseName = 'mapedit';
  const StoreName = 'session';

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  class WorkStore {
    constructor(db) {
      this.db = db;
      // One write at a time, the newest work waiting behind it: a burst of edits costs one
      // write after the one under way, and the last edit is never lost.
      this.writing = null;
      this.waitingWork = null;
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

    // {snapshot: {name, bytes}, work: {name, block, cells, saved}} as last kept, or null.
    async read() {
      const got = {};
      await this.transaction('readonly', (store) => {
        for (const key of ['snapshot', 'work'])
          store.get(key).onsuccess = (event) => { got[key] = event.target.result; };
      });
      if (!got.snapshot) return null;
      if (got.work && got.work.name !== got.snapshot.name) got.work = undefined;
      return got;
    }

    // A newly chosen snapshot: the work on the one before it is forgotten.
    keepSnapshot(name, bytes) {
      return this.after(() => this.transaction('readwrite', (store) => {
        store.put({ name, bytes }, 'snapshot');
        store.delete('work');
      }));
    }

    keepWork(work) {
      const first = this.waitingWork === null;
      this.waitingWork = work;
      if (!first) return this.writing;
      return this.after(() => {
        const newest = this.waitingWork;
        this.waitingWork = null;
        return this.transaction('readwrite', (store) => store.put(newest, 'work'));
      });
    }

    forget() {
      this.waitingWork = null;
      return this.after(() => this.transaction('readwrite', (store) => store.clear()));
    }

    after(write) {
      const previous = this.writing || Promise.resolve();
      const next = previous.catch(() => {}).then(write);
      this.writing = next;
      next.catch((failure) => console.warn('mapedit could not keep its work: ' + failure))
        .finally(() => { if (this.writing === next) this.writing = null; });
      return next;
    }

    // Until everything asked for is written.
    async idle() {
      while (this.writing) await this.writing.catch(() => {});
    }
  }

  window.MapeditWorkStore = WorkStore;
})();
