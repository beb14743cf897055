/**
 * The accounts of the development service. The identity provider signs them in; their `sub`
 * is also their user id in the workspace service, so both read them from here.
 */
export interface DevUser {
  /** The provider's subject and the workspace service's user id (a UUID). */
  readonly sub: string;
  readonly name: string;
  readonly email: string;
  readonly emailVerified: boolean;
  /** An image address, or null for an account without a picture. */
  readonly picture: string | null;
}

function avatar(initials: string, background: string): string {
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">` +
    `<rect width="64" height="64" rx="32" fill="${background}"/>` +
    `<text x="32" y="41" font-family="sans-serif" font-size="26" text-anchor="middle" fill="#ffffff">${initials}</text>` +
    `</svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

export const SEEDED_USERS: readonly DevUser[] = [
  {
    sub: "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40",
    name: "Ana Souza",
    email: "ana.souza@vindra.test",
    emailVerified: true,
    picture: avatar("AS", "#2f6f5e"),
  },
  {
    sub: "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815",
    name: "Oliver Bennett",
    email: "oliver.bennett@vindra.test",
    emailVerified: true,
    picture: avatar("OB", "#5b4b8a"),
  },
  {
    sub: "c3f81a6d-2e47-4b95-8d0c-7a1e5f6b9d23",
    name: "Lucía Fernández",
    email: "lucia.fernandez@vindra.test",
    emailVerified: true,
    picture: null,
  },
];

export function findUser(sub: string): DevUser | undefined {
  return SEEDED_USERS.find((user) => user.sub === sub);
}
