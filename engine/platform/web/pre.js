// Runs before the program, in the page or under node. It turns the page's address into the
// command line (?level=3&bus=2 is --level 3 --bus 2; a parameter without a value is a bare
// flag), brings an --input file served beside the page into the program's files, mounts the
// progress folder on the browser's storage and keeps it there when the program saves.
// Under node the command line is node's own and the progress folder is a plain memory one.

var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  const isNode = typeof process === 'object' && typeof window === 'undefined';
  const dataDir = '/data';
  let pageArgs = [];
  let secondTab = false;
  let persisting = null;
  let persistAgain = false;
  if (isNode) {
    // Leave by letting node finish on its own: an exit there and then would cut off what is
    // still on its way down a pipe.
    Module.quit = function (status, toThrow) {
      process.exitCode = status;
      throw toThrow;
    };
  }
  if (isNode) {
    // The program and its content are read from beside this file, wherever node was started;
    // node's fetch() takes no file paths.
    const here = (name) => require('path').join(__dirname, name);
    Module.locateFile = Module.locateFile || here;
    Module.wasmBinary = Module.wasmBinary || require('fs').readFileSync(here('switchback.wasm'));
  }

  // Flags from the page's address, in their order.
  function argsFromSearch(search) {
    const args = [];
    const inputs = [];
    // (Written without destructuring: the build's JavaScript minifier mangles it.)
    new URLSearchParams(search).forEach(function (value, key) {
      if (!/^[a-z][a-z0-9-]*$/.test(key)) return;
      if (key === 'input' && value) {
        const name = '/input/' + value.replace(/[^A-Za-z0-9._-]/g, '_');
        inputs.push({url: value, path: name});
        args.push('--input', name);
      } else {
        args.push('--' + key);
        if (value !== '') args.push(value);
      }
    });
    return {args, inputs};
  }
  Module.argsFromSearch = argsFromSearch;

  // Copies the progress folder into the browser's storage, one copy at a time.
  Module.persistStore = function () {
    if (isNode || secondTab) return Promise.resolve(false);
    if (persisting) {
      persistAgain = true;
      return persisting;
    }
    persisting = new Promise((resolve) => {
      FS.syncfs(false, (err) => {
        if (err) console.warn('[store] cannot keep the progress in the browser: ' + err);
        persisting = null;
        if (persistAgain) {
          persistAgain = false;
          Module.persistStore().then(resolve);
        } else {
          resolve(!err);
        }
      });
    });
    return persisting;
  };
  Module.isSecondTab = () => secondTab;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.SWITCHBACK_ASSETS = '/assets';
    ENV.XDG_DATA_HOME = dataDir;
    FS.mkdir(dataDir);
    if (isNode) return;
    const parsed = argsFromSearch(location.search);
    const inputs = parsed.inputs;
    pageArgs = parsed.args;
    if (inputs.length) FS.mkdir('/input');
    for (const input of inputs) {
      addRunDependency('input ' + input.path);
      fetch(input.url)
          .then((r) => {
            if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
            return r.arrayBuffer();
          })
          .then((b) => FS.writeFile(input.path, new Uint8Array(b)))
          .catch((e) => console.error('switchback: cannot fetch --input ' + input.url + ': ' + e))
          .finally(() => removeRunDependency('input ' + input.path));
    }
    // One game per store: a tab that finds another holding it plays without saving.
    addRunDependency('store lock');
    const mount = () => {
      FS.mount(IDBFS, {}, dataDir);
      FS.syncfs(true, (err) => {
        if (err) console.warn('[store] cannot read the progress kept in the browser: ' + err);
        removeRunDependency('store lock');
      });
    };
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('switchback-progress', {ifAvailable: true}, (lock) => {
        if (!lock) {
          secondTab = true;
          console.warn('[store] another tab is playing: this one plays without saving');
          if (Module.onSecondTab) Module.onSecondTab();
          mount();
          return undefined;
        }
        mount();
        return new Promise(() => {});  // held while the page lives
      });
    } else {
      mount();
    }
  });

  Module.onRuntimeInitialized = function () {
    Module.callMain(isNode ? process.argv.slice(2) : pageArgs);
  };
})();
