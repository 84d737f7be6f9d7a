// Drawn rather than emoji: not every desktop has a colour emoji font.
export function VietnamFlag() {
  return (
    <svg viewBox="0 0 30 20" className="h-6 w-9 shrink-0 rounded-sm shadow-sm ring-1 ring-black/5" aria-hidden="true">
      <rect width="30" height="20" fill="#da251d" />
      <polygon
        fill="#ffff00"
        points="15,4 16.76,9.43 22.47,9.43 17.85,12.77 19.61,18.2 15,14.85 10.39,18.2 12.15,12.77 7.53,9.43 13.24,9.43"
      />
    </svg>
  );
}

export function UnitedStatesFlag() {
  const stripes = Array.from({ length: 13 }, (_, index) => index);
  return (
    <svg
      viewBox="0 0 38 20"
      className="h-6 w-9 shrink-0 rounded-sm shadow-sm ring-1 ring-black/5"
      aria-hidden="true"
      preserveAspectRatio="none"
    >
      {stripes.map((index) => (
        <rect key={index} y={(index * 20) / 13} width="38" height={20 / 13} fill={index % 2 === 0 ? '#b22234' : '#ffffff'} />
      ))}
      <rect width="15.2" height={(20 * 7) / 13} fill="#3c3b6e" />
      {Array.from({ length: 4 }, (_, row) =>
        Array.from({ length: 5 }, (_, column) => (
          <circle key={`${row}-${column}`} cx={1.6 + column * 3} cy={1.5 + row * 2.7} r="0.55" fill="#ffffff" />
        )),
      )}
    </svg>
  );
}
