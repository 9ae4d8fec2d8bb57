// The page of kaltor --format html. It reads the graph (the --format json document) and the
// page's data (the tree's walk, item texts, source lines) from their JSON elements and builds
// everything as DOM nodes with text only: no name or source byte is ever parsed as markup.
'use strict';
(function() {
const graph = JSON.parse(document.getElementById('kaltor-graph').textContent);
const page = JSON.parse(document.getElementById('kaltor-page').textContent);
const nodes = graph.nodes || [];
const edges = graph.edges || [];
const known = {
  node: ['id', 'kind', 'name', 'path', 'lines', 'file', 'expected'],
  edge: ['from', 'to', 'kind', 'file', 'line', 'fromMacro', 'resolvedTo'],
};

function el(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = String(text);
  return e;
}
function nodeOf(id) {
  return typeof id === 'number' && id >= 0 && id < nodes.length ? nodes[id] : null;
}
function placeOf(fileId) {
  const file = nodeOf(fileId);
  return file ? (file.path || file.name) : '?';
}
function shown(value) { return typeof value === 'string' ? value : JSON.stringify(value); }
// A macro's known names, as --dynamic words them: ' -> MENU1, MENU2'; '' when not known.
function resolvedText(names) {
  return Array.isArray(names) && names.length ? ' -> ' + names.map(shown).join(', ') : '';
}

// The tree's rows, walked as the text tree walks them: a visit shown already is [see N]
// (N its row, counted from 1), a call back into the path (recursive); the steps of a visit
// that the text tree counts as one line (xN) are one row.
const rowLevel = [], rowNode = [], rowEdge = [], rowMark = [], rowSee = [], rowParent = [];
const rowEnd = [], rowCount = [];
const firstRow = new Map();  // node -> its first row
(function walk() {
  const visits = page.visits || [];
  const shownAt = new Int32Array(visits.length).fill(-1);
  const onPath = new Uint8Array(visits.length);
  const counts = page.counts || {};
  const addRow = (level, node, edge, mark, see, parent, count) => {
    const row = rowLevel.length;
    rowCount.push(count || 1);
    rowLevel.push(level);
    rowNode.push(node);
    rowEdge.push(edge);
    rowMark.push(mark);
    rowSee.push(see);
    rowParent.push(parent);
    rowEnd.push(row + 1);
    if (!firstRow.has(node)) firstRow.set(node, row);
    return row;
  };
  (page.startVisits || []).forEach((start) => {
    const visit = visits[start];
    if (!visit) return;
    const root = addRow(0, visit[0], -1, 0, 0, -1);
    if (shownAt[start] < 0) shownAt[start] = root;
    onPath[start] = 1;
    const stack = [{visit: start, step: 1, row: root}];
    while (stack.length) {
      const top = stack[stack.length - 1];
      const steps = visits[top.visit];
      if (top.step >= steps.length) {
        onPath[top.visit] = 0;
        rowEnd[top.row] = rowLevel.length;
        stack.pop();
        continue;
      }
      const edge = steps[top.step], target = steps[top.step + 1];
      const counted = counts[top.visit];
      const count = counted ? counted[(top.step - 1) / 2] : 1;
      top.step += 2;
      if (count === 0) continue;  // counted in an earlier step's row
      const level = rowLevel[top.row] + 1;
      const to = edges[edge] ? edges[edge].to : -1;
      if (target < 0) {
        addRow(level, to, edge, 0, 0, top.row, count);
      } else if (onPath[target]) {
        addRow(level, to, edge, 2, 0, top.row, count);
      } else if (shownAt[target] >= 0) {
        addRow(level, to, edge, 1, shownAt[target] + 1, top.row, count);
      } else {
        const row = addRow(level, to, edge, 0, 0, top.row, count);
        shownAt[target] = row;
        onPath[target] = 1;
        stack.push({visit: target, step: 1, row: row});
      }
    }
  });
})();

// What calls and what is called, by node, in edge (source) order.
const calls = new Map(), callers = new Map();
edges.forEach((edge, i) => {
  if (!calls.has(edge.from)) calls.set(edge.from, []);
  calls.get(edge.from).push(i);
  if (!callers.has(edge.to)) callers.set(edge.to, []);
  callers.get(edge.to).push(i);
});

// --- the tree
const tree = document.getElementById('tree');
const rowElement = new Map();  // row -> its element, once made
let startIndex = 0;
const startText = new Map();
rowLevel.forEach((level, row) => {
  if (level === 0) startText.set(row, page.startPaths[startIndex++]);
});
function itemText(row) {
  if (rowEdge[row] < 0) return startText.get(row) || '';
  const item = (page.items || [])[rowEdge[row]];
  return item !== undefined ? item : shown((nodeOf(rowNode[row]) || {}).name);
}
function makeRow(row) {
  const node = nodeOf(rowNode[row]);
  const div = el('div', 'row k-' + (node ? node.kind : 'unknown'));
  div.setAttribute('role', 'treeitem');
  div.id = 'row-' + row;
  const open = rowEnd[row] > row + 1;
  if (open) {
    const toggle = el('button', 'toggle', '\u25b8');
    toggle.type = 'button';
    toggle.setAttribute('aria-label', 'open');
    toggle.addEventListener('click', () => setOpen(row, !div.classList.contains('open')));
    div.appendChild(toggle);
  } else {
    div.appendChild(el('span', 'leaf', ' '));
  }
  const item = el('button', 'item', itemText(row));
  item.type = 'button';
  item.addEventListener('click', () => choose(rowNode[row], row));
  div.appendChild(item);
  if (rowMark[row] === 1) {
    const see = el('a', 'see', '[see ' + rowSee[row] + ']');
    see.href = '#row=' + (rowSee[row] - 1);
    see.addEventListener('click', (event) => {
      event.preventDefault();
      reveal(rowSee[row] - 1, true);
    });
    div.appendChild(see);
  } else if (rowMark[row] === 2) {
    div.appendChild(el('span', 'recursive', '(recursive)'));
  }
  if (rowCount[row] > 1) div.appendChild(el('span', 'count', 'x' + rowCount[row]));
  rowElement.set(row, div);
  return div;
}
function children(row, each) {
  for (let child = row + 1; child < rowEnd[row]; child = rowEnd[child]) each(child);
}
// Opens or closes a row; its children are made the first time it opens.
function setOpen(row, open) {
  const div = rowElement.get(row);
  if (!div || rowEnd[row] <= row + 1) return;
  let kids = div.querySelector(':scope > .kids');
  if (open && !kids) {
    kids = el('div', 'kids');
    kids.setAttribute('role', 'group');
    const made = document.createDocumentFragment();
    children(row, (child) => made.appendChild(makeRow(child)));
    kids.appendChild(made);
    div.appendChild(kids);
  }
  if (kids) kids.hidden = !open;
  div.classList.toggle('open', open);
  const toggle = div.querySelector(':scope > .toggle');
  toggle.textContent = open ? '\u25be' : '\u25b8';
  toggle.setAttribute('aria-label', open ? 'close' : 'open');
  div.setAttribute('aria-expanded', String(open));
}
// Opens every row above `row`, scrolls to it and marks it.
function reveal(row, flash) {
  if (row < 0 || row >= rowLevel.length) return null;
  const path = [];
  for (let up = rowParent[row]; up >= 0; up = rowParent[up]) path.push(up);
  path.reverse().forEach((up) => setOpen(up, true));
  const div = rowElement.get(row);
  if (!div) return null;
  if (flash) {
    document.querySelectorAll('.flash').forEach((e) => e.classList.remove('flash'));
    div.classList.add('flash');
  }
  div.scrollIntoView({block: 'center'});
  return div;
}
(function firstLevels() {
  const made = document.createDocumentFragment();
  rowLevel.forEach((level, row) => {
    if (level === 0) made.appendChild(makeRow(row));
  });
  tree.appendChild(made);
  // The first two levels open: the start programs and what they call.
  rowLevel.forEach((level, row) => {
    if (level <= 1) setOpen(row, true);
  });
  performance.mark('kaltor-tree-shown');  // what the benchmark times the page's load by
})();
// Printed, the whole tree is open: in row order each row is made before it is opened.
window.addEventListener('beforeprint', () => {
  for (let row = 0; row < rowLevel.length; ++row) setOpen(row, true);
});

// --- the details of the node chosen
const detail = document.getElementById('detail');
function nodeLink(id, text) {
  const node = nodeOf(id);
  const a =
      el('a', 'ref k-' + (node ? node.kind : 'unknown'),
         text !== undefined ? text : (node ? shown(node.name) : '#' + id));
  a.href = '#node=' + id;
  a.addEventListener('click', (event) => {
    event.preventDefault();
    openNode(id);
  });
  return a;
}
function sourceBlock(fileId, line) {
  const lines = (page.sources || {})[String(fileId)];
  if (!lines || !(String(line) in lines)) return el('pre', 'src none', '(source not available)');
  const pre = el('pre', 'src');
  const width = String(line + 2).length;
  for (let n = Math.max(1, line - 2); n <= line + 2; ++n) {
    if (!(String(n) in lines)) continue;
    const text = String(n).padStart(width, ' ') + '  ' + lines[String(n)];
    pre.appendChild(el('span', n === line ? 'at' : '', text));
    pre.appendChild(document.createTextNode('\n'));
  }
  return pre;
}
function statementText(fileId, line) {
  const lines = (page.sources || {})[String(fileId)];
  return lines && String(line) in lines ? lines[String(line)].trim() : '';
}
function extras(object, names) {
  const parts = [];
  Object.keys(object).forEach((key) => {
    if (!names.includes(key)) parts.push(key + ': ' + shown(object[key]));
  });
  return parts.join(', ');
}
function refItem(edgeIndex, otherId) {
  const edge = edges[edgeIndex];
  const li = el('li');
  li.appendChild(nodeLink(otherId, otherId === edge.to ? page.items[edgeIndex] : undefined));
  li.appendChild(el('span', 'place', placeOf(edge.file) + ':' + edge.line));
  li.appendChild(el('span', 'extra', edge.kind));
  if (edge.fromMacro !== undefined) li.appendChild(el('span', 'extra', 'from ' + shown(edge.fromMacro)));
  if (edge.resolvedTo !== undefined) li.appendChild(el('span', 'extra', resolvedText(edge.resolvedTo).trim()));
  const more = extras(edge, known.edge);
  if (more) li.appendChild(el('span', 'extra', more));
  const statement = statementText(edge.file, edge.line);
  if (statement) li.appendChild(el('div', 'statement', statement));
  li.appendChild(sourceBlock(edge.file, edge.line));
  return li;
}
function refList(title, list, other) {
  const section = document.createDocumentFragment();
  section.appendChild(el('h3', '', title + ' (' + (list ? list.length : 0) + ')'));
  if (!list || !list.length) {
    section.appendChild(el('p', 'none', 'none'));
    return section;
  }
  const ul = el('ul', 'refs ' + title.replace(/ /g, '-'));
  list.forEach((i) => ul.appendChild(refItem(i, other(edges[i]))));
  section.appendChild(ul);
  return section;
}
function choose(id, row) {
  const node = nodeOf(id);
  document.querySelectorAll('.chosen').forEach((e) => e.classList.remove('chosen'));
  if (row !== undefined && rowElement.has(row)) rowElement.get(row).classList.add('chosen');
  detail.textContent = '';
  if (!node) {
    detail.appendChild(el('p', 'none', 'No node ' + id));
    return;
  }
  detail.appendChild(el('h3', 'k-' + node.kind, shown(node.name)));
  const dl = el('dl');
  const add = (term, value) => {
    dl.appendChild(el('dt', '', term));
    const dd = el('dd');
    if (value instanceof Node)
      dd.appendChild(value);
    else
      dd.textContent = value;
    dl.appendChild(dd);
  };
  add('kind', shown(node.kind));
  add('file path', node.path ? shown(node.path) : '(none)');
  if (node.lines) add('lines', node.lines.first + '\u2013' + node.lines.last);
  if (typeof node.file === 'number') add('in file', nodeLink(node.file));
  if (node.expected !== undefined) add('looked for', shown(node.expected));
  Object.keys(node).forEach((key) => {
    if (!known.node.includes(key)) add(key, shown(node[key]));
  });
  detail.appendChild(dl);
  detail.appendChild(refList('calls', calls.get(id), (edge) => edge.to));
  detail.appendChild(refList('called by', callers.get(id), (edge) => edge.from));
  try {
    history.replaceState(null, '', '#node=' + id);
  } catch (e) {
    void e;
  }
}
function openNode(id) {
  const row = firstRow.get(id);
  if (row !== undefined) reveal(row, true);
  choose(id, row);
}

// --- search: names and paths, letter case ignored; Enter opens the first match
const search = document.getElementById('search');
const note = document.getElementById('search-note');
const matchList = document.getElementById('matches');
const kMaxShown = 50;
function matches(query) {
  const q = query.trim().toLowerCase();
  if (!q) return [];
  const ranked = [];
  nodes.forEach((node, id) => {
    const name = String(node.name || '').toLowerCase();
    const path = String(node.path || '').toLowerCase();
    let rank = -1;
    if (name === q || name.split('.')[0] === q)
      rank = 0;
    else if (name.startsWith(q))
      rank = 1;
    else if (name.includes(q))
      rank = 2;
    else if (path.includes(q))
      rank = 3;
    if (rank >= 0) ranked.push([rank, id]);
  });
  ranked.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return ranked.map((r) => r[1]);
}
function showMatches() {
  const found = matches(search.value);
  matchList.textContent = '';
  note.textContent = search.value.trim() ? found.length + ' found' : '';
  found.slice(0, kMaxShown).forEach((id) => {
    const li = el('li');
    li.appendChild(nodeLink(id));
    li.appendChild(el('span', 'extra', shown(nodes[id].kind)));
    matchList.appendChild(li);
  });
  return found;
}
search.addEventListener('input', showMatches);
search.addEventListener('keydown', (event) => {
  if (event.key !== 'Enter') return;
  event.preventDefault();
  const found = showMatches();
  if (found.length) openNode(found[0]);
});
document.addEventListener('keydown', (event) => {
  if (event.key === '/' && document.activeElement !== search) {
    event.preventDefault();
    search.focus();
  }
});

// --- the header
const startNames = (page.startPaths || []).join(', ');
document.getElementById('title').textContent = 'Call graph of ' + startNames;
document.title = startNames + ' \u2013 kaltor';
const made = ['made ' + page.made + ' by ' + page.version];
Object.keys(graph).forEach((key) => {
  const value = graph[key];
  if (value === null || typeof value !== 'object') made.push(key + ': ' + shown(value));
});
// The dialect and what chose it, as --summary says them.
if (graph.dialect && typeof graph.dialect === 'object') {
  const evidence = graph.dialect.evidence ? ' (' + shown(graph.dialect.evidence) + ')' : '';
  made.push('dialect: ' + shown(graph.dialect.name) + evidence);
}
document.getElementById('made').textContent = made.join(' \u00b7 ');
(function counts() {
  const summary = graph.summary;
  const table = document.getElementById('counts');
  if (!summary) return;
  const head = el('tr');
  ['', 'reached', 'on disk', 'missing'].forEach((t) => head.appendChild(el('th', '', t)));
  table.appendChild(head);
  const rows = [
    ['program files', 'programFiles'], ['procedure files', 'procedureFiles'],
    ['procedures', 'procedures'], ['forms', 'forms'], ['labels', 'labels'], ['formats', 'formats']
  ];
  Object.keys(summary).forEach((key) => {
    const value = summary[key];
    if (value && typeof value === 'object' && !Array.isArray(value) && key !== 'buildList' &&
        !rows.some((r) => r[1] === key)) {
      rows.push([key, key]);
    }
  });
  rows.forEach(([label, key]) => {
    const row = summary[key];
    if (!row) return;
    const tr = el('tr');
    tr.appendChild(el('td', '', label));
    ['reached', 'onDisk', 'missing'].forEach((k) => {
      tr.appendChild(el('td', '', row[k] === null || row[k] === undefined ? '-' : row[k]));
    });
    table.appendChild(tr);
  });
  const plain = [
    ['dynamic references', summary.dynamicReferences], ['source lines read', summary.linesRead],
    ['bytes read', summary.bytesRead]
  ];
  if (Array.isArray(summary.deepestChain)) {
    plain.push([
      'deepest call chain',
      summary.deepestChain.length + ' (' +
          summary.deepestChain.map((id) => shown((nodeOf(id) || {}).name)).join(' > ') + ')'
    ]);
  }
  const list = summary.buildList;
  if (list && typeof list === 'object') {
    const gone = Array.isArray(list.notOnDisk) && list.notOnDisk.length ?
        '; not on disk: ' + list.notOnDisk.map(shown).join(', ') :
        '';
    plain.push([
      'build list ' + shown(list.file),
      shown(list.reached) + ' of ' + shown(list.programs) + ' programs reached' + gone
    ]);
  }
  // Members to come (the dialect and reading, say) are shown as they stand.
  const knownPlain = ['dynamicReferences', 'linesRead', 'bytesRead', 'deepestChain'];
  Object.keys(summary).forEach((key) => {
    const value = summary[key];
    if (!knownPlain.includes(key) && (value === null || typeof value !== 'object')) {
      plain.unshift([key, shown(value)]);
    }
  });
  plain.forEach(([label, value]) => {
    if (value === undefined) return;
    const tr = el('tr');
    tr.appendChild(el('td', '', label));
    const td = el('td', '', value);
    td.colSpan = 3;
    tr.appendChild(td);
    table.appendChild(tr);
  });
})();

// --- the unused and the run-time lists, as --unused and --dynamic word them
(function lists() {
  const unused = document.getElementById('unused');
  const u = graph.unused || {};
  const ul = el('ul', 'unused-list');
  (u.files || []).forEach((path) => ul.appendChild(el('li', '', shown(path))));
  (u.procedures || []).forEach((id) => {
    const node = nodeOf(id) || {};
    const li = el('li');
    li.appendChild(nodeLink(
        id,
        shown(node.path || node.name) + ':' + (node.lines ? node.lines.first : '?') + '  ' +
            shown(node.name) + ' (PROC)'));
    ul.appendChild(li);
  });
  (u.unreadableFolders ||
   []).forEach((path) => ul.appendChild(el('li', 'none', shown(path) + ' (folder not read)')));
  if (ul.children.length)
    unused.appendChild(ul);
  else
    unused.appendChild(el('p', 'none', 'none'));
  const dynamic = document.getElementById('dynamic');
  const dl = el('ul', 'dynamic-list');
  (graph.dynamic || []).forEach((d) => {
    const caller = nodeOf(d.caller) || {};
    const li = el('li');
    li.appendChild(nodeLink(
        d.caller,
        placeOf(d.file) + ':' + d.line + '  ' + shown(caller.name) + '  ' + shown(d.statement) +
            ' ' + shown(d.expression) + resolvedText(d.resolvedTo)));
    dl.appendChild(li);
  });
  if (dl.children.length)
    dynamic.appendChild(dl);
  else
    dynamic.appendChild(el('p', 'none', 'none'));
})();

// --- deep links: #node=ID
function followHash() {
  const m = /^#node=(\d+)$/.exec(location.hash);
  if (m) openNode(Number(m[1]));
}
window.addEventListener('hashchange', followHash);
followHash();
})();
